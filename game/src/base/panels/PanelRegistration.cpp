/*
 * Describes the panel components and the small structs they hold to the engine's type registry:
 * names, fields, operations and a text for each. RegisterPanelTypes works on the registry it is
 * handed, and PanelOperations adds the operations shared by the panels to a builder. Each text is
 * given straight after the entry it describes, so order within a chain matters. The name strings
 * stand apart from the member pointers: renaming a member in C++ leaves its registered name as it
 * was.
 */
#include "game/base/panels/PanelRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/base/panels/BlockInputPanel.h"
#include "game/base/panels/CursorCPI.h"
#include "game/base/panels/EndGameConfettiController.h"
#include "game/base/panels/InitializePanel.h"
#include "game/base/panels/LevelBarUnit.h"
#include "game/base/panels/LevelPanel.h"
#include "game/base/panels/MainPanel.h"
#include "game/base/panels/SettingsPanel.h"
#include "game/base/panels/TutorialPanel.h"
#include "game/base/panels/UIPanel.h"
#include "game/base/panels/UISceneCanvasManager.h"

namespace {

// Every panel shows and hides through the CanvasGroup and LayoutElement on its own object.
template <class T>
engine::TypeBuilder<T>& PanelOperations(engine::TypeBuilder<T>& b) {
  // The pointers are taken through T, so a class with its own version registers that one:
  // MainPanel's ShowPanel also fills the bar, and TutorialPanel's HidePanel also stops the swipe.
  // A class without its own version gets the inherited one. Returning the builder lets a caller go
  // on with the chain.
  return b.Operation("ShowPanel", &T::ShowPanel)
      .Doc("Shows the panel: opaque, takes touches, its buttons answer.")
      .Operation("HidePanel", &T::HidePanel)
      .Doc("Hides the panel: transparent and click-through.");
}

}  // namespace

// Structs are registered ahead of the components whose lists hold them: UIPanel before
// UISceneCanvasManager, and LevelBarUnit before MainPanel.
void RegisterPanelTypes(engine::TypeRegistry& r) {
  // The component's own chain is built first and then passed in, so the shared operations come
  // after its text. LevelPanel takes this cover down in ReturnToPlay.
  PanelOperations<BlockInputPanel>(
      r.Component<BlockInputPanel>("BlockInputPanel")
          .Doc("A transparent cover that catches touches from the end of a stage until play goes "
               "on; needs a CanvasGroup and a LayoutElement."));
  // The panel listens for the loaded scene itself, so nothing has to call its HidePanel operation
  // for the cover to go away.
  PanelOperations<InitializePanel>(
      r.Component<InitializePanel>("InitializePanel")
          .Doc("The start-up cover: shown from the first frame until a level scene has loaded; "
               "needs a CanvasGroup and a LayoutElement."));
  // The identifier is compared character for character, so "Shop" and "shop" would name two
  // different panels.
  r.Struct<UIPanel>("UIPanel")
      .Doc("A panel and the identifier it is found by.")
      .Field("panelID", &UIPanel::panelID)
      .Doc("The identifier (exact, case-sensitive).")
      .Field("panel", &UIPanel::panel)
      .Doc("The panel.");
  // The lookup walks the list from the front and stops at the first match, even if that entry's
  // panel reference is empty. A later entry with the same identifier is therefore never reached.
  r.Component<UISceneCanvasManager>("UISceneCanvasManager")
      .Doc("The interface's panels by identifier; the first entry with an identifier wins.")
      .Field("panels", &UISceneCanvasManager::panels)
      .Doc("The panels and their identifiers.");
  // Both buttons end in ReturnToPlay and differ only in the panel they close and the success flag
  // they announce. An end panel does not open at once: it waits for the opening delay, then grows
  // from zero scale. Empty references in these fields are skipped at run time without a message,
  // so a label that stays blank may simply not be assigned. Each label list may hold several
  // labels, which all get the same text.
  PanelOperations<LevelPanel>(
      r.Component<LevelPanel>("LevelPanel")
          .Doc("The in-game overlay, the win and lose panels and the wipe; the end panels' buttons "
               "return to play.")
          .Field("winPanel", &LevelPanel::winPanel)
          .Doc("Grows in 0.5 s after a stage success.")
          .Field("losePanel", &LevelPanel::losePanel)
          .Doc("Grows in 0.5 s after a stage failure.")
          .Field("inGamePanel", &LevelPanel::inGamePanel)
          .Doc("The overlay during play.")
          .Field("gameEndingImage", &LevelPanel::gameEndingImage)
          .Doc("The full-screen wipe; shrinks away when a level scene has loaded.")
          .Field("levelTexts", &LevelPanel::levelTexts)
          .Doc("Labels that show \"Level \" and the level number.")
          .Field("inGameCoinTexts", &LevelPanel::inGameCoinTexts)
          .Doc("Labels that show the \"Coin\" count.")
          .Field("endGameCoinTexts", &LevelPanel::endGameCoinTexts)
          .Doc("Labels that show the coins collected in the stage.")
          .Field("blockInputPanel", &LevelPanel::blockInputPanel)
          .Doc("The input blocker, taken down when an end panel's button returns to play.")
          .Field("storeFloorPoint", &LevelPanel::storeFloorPoint)
          .Unit("units")
          .Doc("Where on the store floor an end panel's button puts the player (world), after "
               "announcing the return to the store.")
          .Operation("ReloadLevel", &LevelPanel::ReloadLevel)
          .Doc("The lose panel's button: closes it and returns to play.")
          .Operation("LoadNextLevel", &LevelPanel::LoadNextLevel)
          .Doc("The win panel's button: closes it and returns to play."));
  // MainPanel switches the two images by enabling and disabling the image component, so their
  // objects stay active. The label is rewritten only from level 3 on; before that it keeps the
  // text it already has.
  r.Struct<LevelBarUnit>("LevelBarUnit")
      .Doc("One marker of the level bar.")
      .Field("activePanel", &LevelBarUnit::activePanel)
      .Doc("Image marking the current level.")
      .Field("pastLevel", &LevelBarUnit::pastLevel)
      .Doc("Image marking a finished level.")
      .Field("levelText", &LevelBarUnit::levelText)
      .Doc("Label with the level's number.");
  // Markers are addressed by position, so the list must follow the bar from left to right. With
  // fewer than five, the images present are switched off and none is lit; entries after the fifth
  // are left untouched.
  PanelOperations<MainPanel>(r.Component<MainPanel>("MainPanel")
                                 .Doc("Shown from a level scene's load until play starts: the "
                                      "level bar and the coin count.")
                                 .Field("levelBarUnits", &MainPanel::levelBarUnits)
                                 .Doc("The bar's markers, left to right; five of them.")
                                 .Field("coinText", &MainPanel::coinText)
                                 .Doc("Label that shows the \"Coin\" count."));
  // ShowTutorial does more than ShowPanel: it also puts the hand back at its recorded start and
  // begins the swipe, while ShowPanel alone only makes the panel visible. The swipe's target is a
  // local x, so it is measured from the hand's parent and not from the screen.
  PanelOperations<TutorialPanel>(
      r.Component<TutorialPanel>("TutorialPanel")
          .Doc("A hand that swipes left and right from a level scene's load until the first touch.")
          .Field("swerveHand", &TutorialPanel::swerveHand)
          .Doc("The hand image; it swipes from where it is placed to x = -195.")
          .Operation("ShowTutorial", &TutorialPanel::ShowTutorial)
          .Doc("Shows the panel and starts the swipe."));
  // Open is not the same as ShowPanel, because it rereads the labels before showing them, while
  // Close is HidePanel under another name. The operations that change a setting hand the change to
  // SoundSettings, refresh the labels and then show the notice. The label fields may be left
  // empty, as each is checked before it is written. With _notice empty the setting still changes
  // and only the message is missing.
  PanelOperations<SettingsPanel>(r.Component<SettingsPanel>("SettingsPanel")
                                     .Doc("The sound switch and the volume, kept in the "
                                          "preferences; each change shows a notice for 1.5 s.")
                                     .Field("_soundText", &SettingsPanel::_soundText)
                                     .Doc("Label that says whether the sound is on.")
                                     .Field("_volumeText", &SettingsPanel::_volumeText)
                                     .Doc("Label that shows the volume.")
                                     .Field("_musicText", &SettingsPanel::_musicText)
                                     .Doc("Label that shows the music's volume.")
                                     .Field("_effectsText", &SettingsPanel::_effectsText)
                                     .Doc("Label that shows the effects' volume.")
                                     .Field("_notice", &SettingsPanel::_notice)
                                     .Doc("Shown for a moment after each change.")
                                     .Field("_noticeText", &SettingsPanel::_noticeText)
                                     .Doc("Label of the notice.")
                                     .Operation("Open", &SettingsPanel::Open)
                                     .Doc("Shows the panel.")
                                     .Operation("Close", &SettingsPanel::Close)
                                     .Doc("Hides the panel.")
                                     .Operation("ToggleSound", &SettingsPanel::ToggleSound)
                                     .Doc("Turns the sound on or off.")
                                     .Operation("VolumeUp", &SettingsPanel::VolumeUp)
                                     .Doc("Raises the volume by a tenth.")
                                     .Operation("VolumeDown", &SettingsPanel::VolumeDown)
                                     .Doc("Lowers the volume by a tenth.")
                                     .Operation("MusicUp", &SettingsPanel::MusicUp)
                                     .Doc("Raises the music's volume by a tenth.")
                                     .Operation("MusicDown", &SettingsPanel::MusicDown)
                                     .Doc("Lowers the music's volume by a tenth.")
                                     .Operation("EffectsUp", &SettingsPanel::EffectsUp)
                                     .Doc("Raises the effects' volume by a tenth.")
                                     .Operation("EffectsDown", &SettingsPanel::EffectsDown)
                                     .Doc("Lowers the effects' volume by a tenth."));
  // Registered without PanelOperations, so it has no show or hide operation. The canvas is needed
  // for everything it does: without one, Update returns before moving the image or setting the
  // trigger. A missing animator costs only the trigger.
  r.Component<CursorCPI>("CursorCPI")
      .Doc(
          "An image that follows the pointer on the interface; on each press it sets the trigger "
          "\"Active\" of the animator on its object.")
      .Field("myCanvas", &CursorCPI::myCanvas)
      .Doc("The canvas it lives on.");
  // Play can be called as an operation as well as by the stage success event, and a call during a
  // fall restarts the pieces from the top. The rectangle is read from a UIRect on the same object;
  // without one, a box of 540 by 960 centred on the origin is used.
  r.Component<EndGameConfettiController>("EndGameConfettiController")
      .Doc(
          "Confetti on a stage success: each child is a piece that falls across the object's "
          "rectangle, turning.")
      .Operation("Play", &EndGameConfettiController::Play)
      .Doc("Lets the confetti fall now.");
}
