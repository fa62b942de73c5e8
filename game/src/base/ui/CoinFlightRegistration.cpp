/*
 * Registers the component that flies coins to a counter, with its gem target, canvas and money
 * counter as fields.
 */
#include "game/base/ui/CoinFlightRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/base/ui/CoinWorldToUIConverter.h"

void RegisterCoinFlightTypes(engine::TypeRegistry& r) {
  // OnEnable and OnDisable both read _moneyCounter to add and remove a handler, so changing it
  // while the component is enabled would leave the old one subscribed.
  r.Component<CoinWorldToUIConverter>("CoinWorldToUIConverter")
      .Doc(
          "Flies a coin on the interface from where something was collected in the world to its "
          "counter "
          "(clones \"CoinImage\" of the keyed pool).")
      .Field("GemImageTarget", &CoinWorldToUIConverter::GemImageTarget)
      .Doc("The icon gem coins fly to; each landing adds 1 to the \"Coin\" preference.")
      .Field("Canvas", &CoinWorldToUIConverter::Canvas)
      .Doc("The canvas the coins are drawn on.")
      .Required()
      .Field("_moneyCounter", &CoinWorldToUIConverter::_moneyCounter)
      .Doc(
          "The money counter's asset: each money item the player takes sends a coin to the counter "
          "registered there; none sends none.");
}
