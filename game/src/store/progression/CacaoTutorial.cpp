/*
 * Shows a hint at start while the unlock chain is no further than kLastHintedIndex, then hides it
 * after kShowSeconds, looking it up again in case it is gone.
 */
#include "game/store/progression/CacaoTutorial.h"

#include <engine/Object.h>

#include "game/store/progression/UnlockerManager.h"

void CacaoTutorial::Start() {
  const ::UnlockerManager* manager = UnlockerManager.Get();
  if (!manager || manager->unlockIndex > kLastHintedIndex) return;
  engine::Object* hint = pickupcacaotext.Get();
  if (!hint) return;
  hint->SetActive(true);
  DelayedCall(kShowSeconds, [this] {
    if (engine::Object* h = pickupcacaotext.Get()) h->SetActive(false);
  });
}
