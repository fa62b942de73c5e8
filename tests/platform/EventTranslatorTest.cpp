// Synthetic SDL events through the translator: one primary pointer from mouse or finger in
// canvas pixels, steering keys, commands, and pause / resume from the window's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The translator is private to the platform module; the tests reach it from the source tree.
#include "../engine/platform/src/EventTranslator.h"

namespace {

using engine::EventTranslator;
using engine::Vec2;
using engine::WindowAction;
using K = WindowAction::Kind;

// Builds SDL events by hand, passes them through an EventTranslator and compares the resulting
// actions, written out as short strings, with an expected list. The small builders each fill just
// the fields their event type needs, Feed translates the events one after another and Describe
// turns each action into text. The order of events within a case matters, because the translator
// remembers the pressed pointer, the held keys and whether it has paused. Each case therefore
// starts with its own translator, whose sizes are set before the first event.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// Positions are fractions of the window, 0 to 1 from its top-left corner, as SDL reports touches.
// The default touch id stands for a real touch device; a case passes SDL_MOUSE_TOUCHID instead to
// mark a finger that SDL made up from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// Sets both the scancode and the keycode, so an event describes the same key whichever of the two
// is read. A nonzero repeat marks the key-downs that arrive while a key stays held.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}
// Sets the kind of window event and no event data, so the size-change case can expect only the
// word "resized", without a new size.
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}
// For events whose type alone carries the meaning, such as SDL_QUIT or an app going to the
// background.
SDL_Event Plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Turns an action into one comparable string, so a failed case prints readable lists instead of
// raw structs.
std::string Describe(const WindowAction& a) {
  // Indexed by the numeric value of WindowAction::Kind, so the words must stay in the enum's order
  // and a new kind needs its word at the same place.
  const char* names[] = {"down",    "move",    "up",         "keys", "quit",    "pause",  "resume",
                         "resized", "overlay", "fullscreen", "mute", "volume-", "volume+"};
  std::string s = names[static_cast<int>(a.kind)];
  // Only pointer actions show a position. The casts cut off fractions, so the cases use inputs
  // that land on whole pixels: 0.75 of a 1080-pixel width is 810.
  if (a.kind == K::PointerDown || a.kind == K::PointerMove || a.kind == K::PointerUp)
    s += " " + std::to_string(static_cast<int>(a.position.x)) + "," +
         std::to_string(static_cast<int>(a.position.y));
  // Each axis shows as -1, 0 or 1. Opposite keys cancel: with Right and W held the text is "keys
  // 1,1", and pressing A as well makes it "keys 0,1".
  if (a.kind == K::KeyAxes)
    s += " " + std::to_string(static_cast<int>(a.axes.x)) + "," +
         std::to_string(static_cast<int>(a.axes.y));
  return s;
}

// Feeds the events in order and lists every action they made.
std::vector<std::string> Feed(EventTranslator& t, const std::vector<SDL_Event>& events) {
  std::vector<std::string> out;
  for (const SDL_Event& e : events) {
    const auto actions = t.Translate(e);
    // One event may make no action or several, and only the first count items are valid. Losing
    // focus during a drag with a key held gives three: "up", "keys 0,0" and "pause".
    for (size_t i = 0; i < actions.count; ++i) out.push_back(Describe(actions.items[i]));
  }
  return out;
}

TEST(EventTranslatorTest, Table) {
  // One scenario: the events in the order they arrive and the complete list of actions they should
  // make. An empty list means that the events must be swallowed.
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> actions;
  };
  // A 540 × 960-point window on a drawable twice as large (HiDPI): canvas pixels are doubled
  // and counted from the bottom.
  const std::vector<Case> cases = {
      {"mouse drag, y flipped and scaled to pixels",
       {MouseButton(SDL_MOUSEBUTTONDOWN, 10, 0), MouseMotion(20, 480),
        MouseButton(SDL_MOUSEBUTTONUP, 270, 960)},
       {"down 20,1920", "move 40,960", "up 540,0"}},
      {"mouse motion without a press is no pointer",
       {MouseMotion(5, 5), MouseButton(SDL_MOUSEBUTTONUP, 5, 5)},
       {}},
      {"right button is ignored", {MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)}, {}},
      {"finger normalised to pixels, mouse events mirrored from it dropped",
       {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f),
        MouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERMOTION, 1, 0.75f, 0.5f), MouseMotion(405, 480, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERUP, 1, 1.f, 1.f),
        MouseButton(SDL_MOUSEBUTTONUP, 540, 960, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
       {"down 540,1440", "move 810,960", "up 1080,0"}},
      {"a second finger is ignored while the first is down",
       {Finger(SDL_FINGERDOWN, 1, 0.f, 1.f), Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f),
        Finger(SDL_FINGERMOTION, 2, 0.6f, 0.6f), Finger(SDL_FINGERUP, 2, 0.6f, 0.6f),
        Finger(SDL_FINGERUP, 1, 0.f, 1.f), Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f)},
       {"down 0,0", "up 0,0", "down 540,960"}},
      {"fingers made from the mouse are dropped",
       {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
       {}},
      {"a finger cannot take over a mouse drag",
       {MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
        Finger(SDL_FINGERUP, 1, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONUP, 0, 0)},
       {"down 0,1920", "up 0,1920"}},
      {"arrows and WASD steer; only changes are reported, repeats are not",
       {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT, 1),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_RIGHT, SDLK_RIGHT),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_S, SDLK_s), KeyEvent(SDL_KEYUP, SDL_SCANCODE_W, SDLK_w),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_S, SDLK_s), KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a)},
       {"keys 1,0", "keys 1,1", "keys 0,1", "keys -1,1", "keys -1,0", "keys -1,-1", "keys -1,0",
        "keys 0,0"}},
      {"commands on the press only, not on repeats",
       {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F3, SDLK_F3),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_F3, SDLK_F3),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11, 1),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_MINUS, SDLK_MINUS),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_EQUALS, SDLK_EQUALS),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
       {"overlay", "fullscreen", "mute", "volume-", "volume+", "quit"}},
      {"closing and system quits",
       {WindowEvent(SDL_WINDOWEVENT_CLOSE), Plain(SDL_QUIT), Plain(SDL_APP_TERMINATING)},
       {"quit", "quit", "quit"}},
      {"focus lost and minimised pause once; back in front resumes once",
       {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
        WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
       {"pause", "resume"}},
      {"going away lets go of the pointer and the keys first",
       {MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP),
        WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), MouseButton(SDL_MOUSEBUTTONUP, 10, 10),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
       {"down 20,1900", "keys 0,1", "up 20,1900", "keys 0,0", "pause", "resume"}},
      {"phone background and foreground",
       {Plain(SDL_APP_WILLENTERBACKGROUND), Plain(SDL_APP_DIDENTERFOREGROUND)},
       {"pause", "resume"}},
      {"size changes are reported", {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)}, {"resized"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new translator for each case, since some end with state left over: the second-finger case
    // finishes with finger 2 still down, which would block the pointer in a later case.
    EventTranslator t;
    // Window size in points first, then the drawable's size in pixels. A mouse press at 10,0
    // becomes 20,1920: both numbers are doubled and y is counted from the bottom. A finger at
    // 0.5,0.25 becomes 540,1440, from 0.5 × 1080 and (1 - 0.25) × 1920.
    t.SetSizes(Vec2(540.f, 960.f), Vec2(1080.f, 1920.f));
    // Compares whole lists, so an extra, missing or reordered action fails the case too.
    EXPECT_EQ(Feed(t, c.events), c.actions);
  }
}

}  // namespace
