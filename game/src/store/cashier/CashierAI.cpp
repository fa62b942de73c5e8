#include "game/store/cashier/CashierAI.h"

#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/World.h>

#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierManager.h"

Cashier* CashierAI::FindCashier() const {
  // The employee stands inside its counter; the manager's cashier serves a level laid out
  // otherwise.
  if (Cashier* own = GetObject().GetComponentInParent<Cashier>(true)) return own;
  return CashierManager::StoreCashier(GetWorld());
}

void CashierAI::OnEnable() {
  if (Cashier* cashier = FindCashier()) cashier->cashierAIHasUnlocked = true;
  engine::Prefs& prefs = GetWorld().GetPrefs();
  if (prefs.GetInt(kPrefKey, 0) != 1) prefs.SetInt(kPrefKey, 1);
}
