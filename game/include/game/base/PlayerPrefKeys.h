#pragma once

// The preference keys of the application frame.
struct PlayerPrefKeys {
  static constexpr const char* LastLevel = "LastLevel";
  static constexpr const char* FakeLevel = "FakeLevel";
  static constexpr const char* Coin = "Coin";
  static constexpr const char* UserPurchase = "Coin";  // the same preference as Coin
  static constexpr const char* UserID = "UserID";
  static constexpr const char* LoginCount = "LoginCount";
  static constexpr const char* InterstitialWatchCount = "InterstitialWatchCount";
  static constexpr const char* InterstitialClickCount = "InterstitialClickCount";
  static constexpr const char* RewardedWatchCount = "RewardedWatchCount";
  static constexpr const char* RewardAmount = "RewardAmount";
  static constexpr const char* SoundStatus = "SoundStatus";
  // The outfit the player's figure wears: a shop item's name, empty for none.
  static constexpr const char* WornItem = "WornItem";
  static constexpr const char* UnlockerIndex = "UnlockerIndex";
  // The upgrade stations' levels (0 or missing: level 1).
  static constexpr const char* HRupgradeOneLevel = "HRupgradeOneLevel";
  static constexpr const char* HRupgradeTwoLevel = "HRupgradeTwoLevel";
  static constexpr const char* HRupgradeThreeLevel = "HRupgradeThreeLevel";
  static constexpr const char* PlayerupgradeOneLevel = "PlayerupgradeOneLevel";
  static constexpr const char* PlayerupgradeTwoLevel = "PlayerupgradeTwoLevel";
  static constexpr const char* PlayerupgradeThreeLevel = "PlayerupgradeThreeLevel";
};
