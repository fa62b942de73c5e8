/*
 * Checks how pointer scripts are parsed and how pointer events become per-frame input state. The
 * parser tests feed text to ParsePointerScript and look at either the events or the error message.
 * The Input tests add an Input system to a world, queue timed events or push immediate ones, and
 * then step the world, since the state they read changes as frames advance.
 */
#include <gtest/gtest.h>

#include <engine/World.h>
#include <engine/input/Input.h>

using engine::Input;
using engine::PointerEvent;

TEST(PointerScript, ReadsEventsCommentsAndBlankLines) {
  // The comment line, the blank line and the trailing "# right" yield no events, and the last line
  // needs no newline, so three events remain.
  const engine::Result<std::vector<PointerEvent>> parsed = engine::ParsePointerScript(
      "# a drag\n0.5 down 270 300\n\n0.6 move 370 300 # right\n1 up 370 300", "drag.txt");
  // Stops the test here on a parse error, before the result is dereferenced.
  ASSERT_TRUE(parsed) << parsed.error_or("");
  const std::vector<PointerEvent>& events = *parsed;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
  EXPECT_DOUBLE_EQ(events[1].time, 0.6);
  EXPECT_EQ(events[1].position, engine::Vec2(370, 300));
  EXPECT_EQ(events[2].kind, PointerEvent::Kind::Up);
}

TEST(PointerScript, MalformedLinesNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"0 down 1 2\n1 press 3 4\n", "s.txt:2: unknown event \"press\""},
      {"x down 1 2\n", "s.txt:1: the time \"x\""},
      {"0 down 1\n", "s.txt:1: expected \"TIME down|move|up X Y\""},
      {"0 down 1 y\n", "s.txt:1: the position \"1 y\""},
      {"0 down 1 2 3\n", "s.txt:1: unexpected \"3\""},
      {"1 down 1 2\n0.5 up 1 2\n", "s.txt:2: the time goes back"},
  };
  for (const Case& c : cases) {
    const auto result = engine::ParsePointerScript(c.text, "s.txt");
    EXPECT_FALSE(result) << c.text;
    const std::string error = result.error_or("");
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// What a message echoes of a script cannot drive the terminal: control characters and bytes from
// 0x7F show as \xNN (lowercase hex), and the echo stops at 80 characters.
TEST(PointerScript, EchoedTextEscapesControlBytesAndIsCut) {
  struct Case {
    std::string text;
    std::string echo;  // what the message shows between the quotes
  };
  const Case cases[] = {
      {"0 press\x1b[31m 1 2\n", "press\\x1b[31m"},
      {"0 dow\x7fn 1 2\n", "dow\\x7fn"},
      {"0 d\xc3\xa9 1 2\n", "d\\xc3\\xa9"},
      {"0\x01 down 1 2\n", "0\\x01"},
      {"0 down 1\r\n", "0 down 1\\x0d"},
      {"0 " + std::string(200, 'k') + " 1 2\n", std::string(80, 'k') + "..."},
      // An escape is never split: 19 plain characters and 16 escapes make 83, so the last one goes.
      {"0 " + std::string(19, 'k') + std::string(16, '\x02') + " 1 2\n", std::string(19, 'k') +
                                                                             [] {
                                                                               // Builds the fifteen escapes that fit: 19 + 15 * 4 =
                                                                               // 79 characters, and a sixteenth would pass the
                                                                               // limit of 80. The dots come on top of that limit.
                                                                               std::string e;
                                                                               for (int i = 0;
                                                                                    i < 15; ++i)
                                                                                 e += "\\x02";
                                                                               return e;
                                                                             }() +
                                                                             "..."},
  };
  for (const Case& c : cases) {
    const auto result = engine::ParsePointerScript(c.text, "s.txt");
    EXPECT_FALSE(result) << c.echo;
    const std::string error = result.error_or("");
    // Including both quotes in the search makes the echo match from end to end, so a stray extra
    // character fails.
    EXPECT_NE(error.find("\"" + c.echo + "\""), std::string::npos) << error;
    for (char ch : error) {
      // Plain char may be signed, which would make a byte such as 0xC3 negative, so it is
      // converted before the range check.
      const auto b = static_cast<unsigned char>(ch);
      EXPECT_TRUE(b >= 0x20 && b < 0x7F) << "byte " << static_cast<int>(b) << " in: " << error;
    }
  }
}

TEST(Input, EventsApplyAtTheFrameThatReachesTheirTime) {
  engine::World world;
  // The world takes ownership of the Input, so this reference is good only while the world lives.
  Input& input = world.AddSystem(std::make_unique<Input>(world));
  input.QueueScript({{0.05, PointerEvent::Kind::Down, {10, 20}},
                     {0.10, PointerEvent::Kind::Move, {30, 20}},
                     {0.15, PointerEvent::Kind::Up, {30, 20}}});
  const float dt = 1.f / 60;
  world.Step(dt);  // t = 1/60
  world.Step(dt);  // t = 2/60
  // Two frames reach about 0.033, still short of the press at 0.05.
  EXPECT_FALSE(input.PointerHeld());
  world.Step(dt);  // t = 0.05: down
  EXPECT_TRUE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(input.PointerPosition(), engine::Vec2(10, 20));
  world.Step(dt);
  // PointerDown lasts for the one frame that applied the press, while PointerHeld stays true until
  // the release.
  EXPECT_FALSE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());
  for (int i = 0; i < 3; ++i) world.Step(dt);  // t = 7/60 > 0.1: moved
  EXPECT_EQ(input.PointerPosition(), engine::Vec2(30, 20));
  for (int i = 0; i < 2; ++i) world.Step(dt);  // t = 0.15: up
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.PointerHeld());
  world.Step(dt);
  EXPECT_FALSE(input.PointerUp());
}

// Both events are pushed before a single step, so one frame applies the two of them. The down and
// up flags each record that their event happened, whereas held gives the state after the last
// event. Code that watches only PointerHeld would therefore miss so quick a tap.
TEST(Input, PressAndReleaseInOneFrameReadAsDownAndUpNotHeld) {
  engine::World world;
  Input& input = world.AddSystem(std::make_unique<Input>(world));
  input.Push(PointerEvent::Kind::Down, {5, 5});
  input.Push(PointerEvent::Kind::Up, {5, 5});
  world.Step(1.f / 60);
  EXPECT_TRUE(input.PointerDown());
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.PointerHeld());
}
