// Confetti on a stage success, and the cursor that follows the pointer.
#include "game/base/panels/EndGameConfettiController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/animation/AnimatorController.h>
#include <engine/input/Input.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/UIRect.h>

#include "game/base/GameManager.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"
#include "game/base/panels/CursorCPI.h"

namespace {

// What one run leaves to compare: starts holds the local position of each piece that was active
// right after the success, in child order, and allDownAfter tells whether all were inactive again
// at the end. If no piece ever rose, allDownAfter is true as well, so it means something only
// together with a filled starts.
struct Fall {
  std::vector<engine::Vec3> starts;
  bool allDownAfter = false;
};

// One store: a stage success lets the pieces fall; they are put away when they have landed.
Fall PlayOnce(uint32_t seed, bool withManagers) {
  engine::World world;
  // Seeded before any object exists, so whatever the controller draws from the world's generator
  // depends on the seed alone.
  world.GetRandom().Seed(seed);
  engine::Object* m = world.CreateObject("Managers");
  // Only Managers is left out when withManagers is false; the GameManager is still there, so the
  // success below is raised in both cases.
  if (withManagers) m->AddComponent<Managers>();
  m->AddComponent<SceneController>();
  GameManager* gm = m->AddComponent<GameManager>();
  m->AddComponent<LevelManager>();
  engine::Object* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::Object* confetti = world.CreateObject("Confetti");
  confetti->SetParent(canvas);
  engine::UIRect* area = confetti->AddComponent<engine::UIRect>();
  // Anchors at opposite corners and a size delta of zero stretch the area over the whole canvas.
  area->SetAnchorMin({0.f, 0.f});
  area->SetAnchorMax({1.f, 1.f});
  area->SetSizeDelta({0.f, 0.f});
  confetti->AddComponent<EndGameConfettiController>();
  for (int i = 0; i < 6; ++i) {
    engine::Object* piece = world.CreateObject("Piece");
    piece->SetParent(confetti);
    piece->AddComponent<engine::UIRect>()->SetSizeDelta({10.f, 20.f});
  }
  // One frame passes before the success, and the pieces must be inactive by the end of it.
  world.Step(1.f / 60.f);
  Fall run;
  for (const auto& p : confetti->Children())
    EXPECT_FALSE(p->ActiveSelf()) << "put away until a success";
  gm->OnStageSuccess.Invoke();
  // Read before the next step, so these are the positions the pieces start from, not places on
  // their way down.
  for (const auto& p : confetti->Children()) {
    if (p->ActiveSelf()) run.starts.push_back(p->GetTransform().LocalPosition());
  }
  // 180 frames of 1/60 s give the pieces 3 s to land.
  for (int f = 0; f < 180; ++f) world.Step(1.f / 60.f);
  run.allDownAfter = true;
  for (const auto& p : confetti->Children())
    run.allDownAfter = run.allDownAfter && !p->ActiveSelf();
  return run;
}

TEST(EndGameConfettiControllerTest, ASuccessLetsEveryPieceFallFromAboveTheTopOnce) {
  const Fall a = PlayOnce(7, true);
  // Stops here on a wrong count: with an empty list the loop below would pass without checking
  // anything.
  ASSERT_EQ(a.starts.size(), 6u);
  for (const engine::Vec3& s : a.starts) {
    EXPECT_GT(s.y, 480.f) << "above the top of a 960-high interface";
    EXPECT_GE(s.x, -270.f);
    EXPECT_LE(s.x, 270.f);
  }
  EXPECT_TRUE(a.allDownAfter) << "every piece is put away once it has fallen";

  // PlayOnce builds a new world each time, so the two runs have only the seed in common.
  const Fall again = PlayOnce(7, true);
  ASSERT_EQ(again.starts.size(), a.starts.size());
  for (size_t i = 0; i < a.starts.size(); ++i)
    EXPECT_EQ(again.starts[i], a.starts[i]) << "one seed, one fall";

  EXPECT_TRUE(PlayOnce(7, false).starts.empty()) << "without Managers it listens to nothing";
}

TEST(CursorCPITest, TheCursorFollowsThePointerOnItsCanvas) {
  engine::World world;
  auto& input = world.AddSystem(std::make_unique<engine::Input>(world));
  engine::Object* canvasObject = world.CreateObject("Canvas");
  engine::Canvas* canvas = canvasObject->AddComponent<engine::Canvas>();
  engine::Object* cursor = world.CreateObject("Cursor");
  cursor->SetParent(canvasObject);
  cursor->AddComponent<engine::UIRect>()->SetSizeDelta({30.f, 30.f});
  // The pulse is the controller's: a press moves it from Idle to Pulse.
  auto& pulse = world.Assets().Add<engine::AnimatorController>("CursorPulse");
  pulse.parameters.push_back({"Active", engine::AnimatorParameterType::Trigger});
  // The test itself never sets "Active", so reaching Pulse shows that the press did.
  pulse.states.push_back({"Idle", 1.f, true, 1.f, {}, {}});
  // At 0.3 s this state outlasts the single 1/60 s frame between the press and its check.
  pulse.states.push_back({"Pulse", 0.3f, false, 1.f, {}, {}});
  engine::AnimatorTransition press;
  press.from = "Idle";
  press.to = "Pulse";
  press.conditions.push_back({"Active", engine::AnimatorConditionMode::If, 0.f});
  pulse.transitions.push_back(press);
  pulse.Build();
  engine::Animator* anim = cursor->AddComponent<engine::Animator>();
  anim->controller = &pulse;
  cursor->AddComponent<CursorCPI>()->myCanvas = canvas;
  // A point inside, the origin, and the far corner one unit short of 540 by 960.
  const engine::Vec2 points[] = {{100.f, 200.f}, {0.f, 0.f}, {539.f, 959.f}};
  for (const engine::Vec2 p : points) {
    input.Push(engine::PointerEvent::Kind::Move, p);
    world.Step(1.f / 60.f);
    const engine::Vec3 at = cursor->GetTransform().Position();
    EXPECT_NEAR(at.x, p.x, 1e-3f);
    EXPECT_NEAR(at.y, p.y, 1e-3f);
  }
  EXPECT_TRUE(anim->IsInState("Idle")) << "moving is no press";
  // No Move event comes first: the press alone must also bring the cursor to x = 300.
  input.Push(engine::PointerEvent::Kind::Down, {300.f, 400.f});
  world.Step(1.f / 60.f);
  EXPECT_TRUE(anim->IsInState("Pulse")) << "a press pulses the cursor";
  EXPECT_NEAR(cursor->GetTransform().Position().x, 300.f, 1e-3f);
}

}  // namespace
