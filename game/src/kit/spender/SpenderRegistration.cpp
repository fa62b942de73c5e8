/*
 * Describes the paying side of unlock zones to the type registry: the resources a player can
 * spend, the coin visuals thrown while paying, a hint text, and the zone itself with its price,
 * label and feedback settings. A ResourceSpender holds a list of ResourceSpenderData entries, each
 * tying a coin pool to the saved value that pays for it. The pool doubles as the key: spending
 * looks up the value by pool, which is why the list gets a check of its own for repeats. Times are
 * in seconds and amounts in coins, as the units say.
 */
#include "game/kit/spender/SpenderRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pools/PickableResourcePoolerSO.h"
#include "game/kit/spender/ResourceSpender.h"
#include "game/kit/spender/ResourceSpenderData.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/spender/UnlockerTutorial.h"

namespace Tillwork {

// The strings are the names used in data, so renaming one also means changing the data that uses
// it. Mind _spendingSpeed on the Unlocker: it is a duration in seconds for the whole price, so a
// larger value pays more slowly. The price must be above 0 and no more than 99999.
void RegisterSpenderTypes(engine::TypeRegistry& r) {
  // Neither field is required. ResourceSpender skips an entry without a pool when it wakes; one
  // with a pool but no variable reads as 0, and spending it logs an error and changes nothing.
  r.Struct<ResourceSpenderData>("ResourceSpenderData")
      .Doc("One spendable resource: its coin visuals and the saved value it is paid from.")
      .Field("SpendingResourcePool", &ResourceSpenderData::SpendingResourcePool)
      .Doc("The resource's coin visuals; also the name of the resource.")
      .Field("ResourceVariable", &ResourceSpenderData::ResourceVariable)
      .Doc("The saved value the resource is paid from (money).");
  // The spawn rate is a threshold on a running count that restarts at 0 after each coin. With a
  // rate of 5, two payments of 3 bring the count to 6 and throw one coin; the extra 1 is not
  // carried over. A rate of 0 throws a coin on every payment, provided the pool supplies one.
  r.Component<ResourceSpender>("ResourceSpender")
      .Doc("Lets the player pay in unlock zones, throwing coin visuals as the money goes.")
      .Field("_resourceSpenderDatas", &ResourceSpender::_resourceSpenderDatas)
      .Doc("The resources the player can spend, each once.")
      .Check("_resourceSpenderDatas",
             [](const ResourceSpender& s) -> std::string {
               // A pool names its resource: a second entry would make the answer depend on order.
               const auto& d = s._resourceSpenderDatas;
               // Compares each entry with the ones before it, so a pair is looked at once and the
               // message names the earlier entry first. For pools A, B, A the match comes at i =
               // 2, j = 0 and reads "entries 0 and 2".
               for (size_t i = 0; i < d.size(); ++i)
                 for (size_t j = 0; j < i; ++j) {
                   const auto* pool = d[i].SpendingResourcePool;
                   // Two entries without a pool are not a repeat; the null test lets them through,
                   // and it also guards the AssetName call below.
                   if (pool && pool == d[j].SpendingResourcePool)
                     return "lists the resource \"" + pool->AssetName() + "\" twice (entries " +
                            std::to_string(j) + " and " + std::to_string(i) + ")";
                 }
               // Lists with no entry or just one get here without a comparison, so an empty
               // resource list passes this check.
               return {};
             })
      .Field("_visualFeedbackSpawnRate", &ResourceSpender::_visualFeedbackSpawnRate)
      .Unit("coins")
      .Doc("One coin visual is thrown per this many coins spent.")
      .Range(0, 100)
      .Field("_jumpHeight", &ResourceSpender::_jumpHeight)
      .Unit("units")
      .Doc("Jump height of a coin visual.")
      .Range(0, 10)
      .Field("_jumpDuration", &ResourceSpender::_jumpDuration)
      .Unit("s")
      .Doc("Duration of a coin visual's jump.")
      .Range(0, 3);
  // Carries no limit on its text, so an empty hint is accepted.
  r.Struct<UnlockerTutorial>("UnlockerTutorial")
      .Doc("A hint text.")
      .Field("TutorialDescription", &UnlockerTutorial::TutorialDescription)
      .Doc("The hint text; nothing reads it yet.");
  // The paid amount and the flags live in memory only: no data fields.
  r.Component<Unlocker>("Unlocker")
      .Doc(
          "An unlock zone: standing still in it pays its price coin by coin, then it opens what it "
          "guards.")
      .Field("_onUnlocked", &Unlocker::_onUnlocked)
      .Doc("Calls made when the zone is paid: they open what it guards.")
      .Field("_resourceCountText", &Unlocker::_resourceCountText)
      .Doc("The label showing what is still to pay.")
      .Field("_progressBar", &Unlocker::_progressBar)
      .Doc("The image whose fill shows the share paid.")
      .Field("_neededResource", &Unlocker::_neededResource)
      .Doc("The resource the zone takes (money).")
      .Field("_spendingEase", &Unlocker::_spendingEase)
      .Doc("Easing of the count-up while paying.")
      .Field("_spendingSpeed", &Unlocker::_spendingSpeed)
      .Unit("s")
      .Doc("Time to pay the whole price.")
      .Range(0, 100)
      .Field("_requiredResource", &Unlocker::_requiredResource)
      .Unit("coins")
      .Doc("The zone's price.")
      .GreaterThan(0)
      .Max(99999)
      .Field("UnlockerTutorialDescription", &Unlocker::UnlockerTutorialDescription)
      .Doc("The hint shown while this zone is the next one.")
      .Field("_shortFormat", &Unlocker::_shortFormat)
      .Doc(
          "What the price label shows when a player stops in the zone with less than the price; {} "
          "is the missing amount.")
      .Field("_spendTickSeconds", &Unlocker::_spendTickSeconds)
      .Unit("s")
      .Doc("Least time between two paying ticks (the sound board's spend clip) while coins go in.")
      .Range(0, 5)
      .Field("_shortColor", &Unlocker::_shortColor)
      .Doc("The price label's colour while it shows the missing amount.")
      .Field("_shortSeconds", &Unlocker::_shortSeconds)
      .Unit("s")
      .Doc("How long the missing amount shows.")
      .Range(0, 10)
      .Field("_shakeSeconds", &Unlocker::_shakeSeconds)
      .Unit("s")
      .Doc("How long the price label shakes when the player is short.")
      .Range(0, 10)
      .Field("_shakeDistance", &Unlocker::_shakeDistance)
      .Unit("units")
      .Doc("How far the price label swings to each side at the start of the shake.")
      .Range(0, 5)
      .Field("_cannotPayColor", &Unlocker::_cannotPayColor)
      .Doc(
          "The price label's colour while the player holds less than the whole price and no "
          "payment runs.")
      .Field("_openBurst", &Unlocker::_openBurst)
      .Doc(
          "The keyed pool's record of the burst shown where the zone stands when it is paid in "
          "play (not when it is reopened at start); empty for none.")
      .Operation("StopSound", &Unlocker::StopSound)
      .Doc("Stops the sound board.");
}

}  // namespace Tillwork
