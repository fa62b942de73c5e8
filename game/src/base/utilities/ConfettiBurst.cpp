#include "game/base/utilities/ConfettiBurst.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include <engine/Object.h>
#include <engine/Random.h>
#include <engine/Ref.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/base/pooling/PoolingSystem.h"

namespace {
constexpr float kVanishShare = 0.35f;  // the last share of the flight in which a piece shrinks away
constexpr float kVanishedScale = 1e-4f;  // not zero: a shrunk piece keeps an invertible transform
}  // namespace

void ConfettiBurst::Play() {
  engine::World& world = GetWorld();
  engine::TweenManager& tweens = world.Tweens();
  // Its own numbers, seeded by where it bursts: a burst repeats for a place and leaves the world's
  // random numbers, which the store's play draws on, untouched.
  const engine::Vec3 at = GetTransform().Position();
  const auto cell = [](float v) {
    return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 100.f)));
  };
  engine::Random random(cell(at.x) * 73856093u ^ cell(at.y) * 19349663u ^ cell(at.z) * 83492791u);
  tweens.Kill(GetObject(), false);
  for (const std::unique_ptr<engine::Object>& owned : GetObject().Children()) {
    engine::Object& piece = *owned;
    tweens.Kill(piece, false);
    piece.GetTransform().SetLocalPosition(engine::Vec3(0.f));
    piece.GetTransform().SetLocalScale(engine::Vec3(1.f));
    piece.SetActive(true);
    // Evenly round the circle on average, further for some pieces than for others.
    const float angle = random.Range(0.f, 2.f * std::numbers::pi_v<float>);
    const float reach = _spread * random.Range(0.45f, 1.f);
    const engine::Vec3 landing{reach * std::cos(angle), 0.f, reach * std::sin(angle)};
    const float seconds = _seconds * random.Range(0.8f, 1.f);
    tweens.JumpLocal(piece, landing, _height * random.Range(0.7f, 1.f), 1, seconds);
    tweens
        .RotateLocal(
            piece,
            {random.Range(-540.f, 540.f), random.Range(-540.f, 540.f), random.Range(-540.f, 540.f)},
            seconds, engine::RotateMode::Beyond360)
        .SetEase(engine::Ease::Linear);
    tweens.Scale(piece, engine::Vec3(kVanishedScale), seconds * kVanishShare)
        .SetDelay(seconds * (1.f - kVanishShare))
        .SetEase(engine::Ease::InQuad);
  }
  // The burst's own timer: back to the pool (or simply hidden without one) once all are down.
  engine::Tween done = tweens.Float([] { return 0.f; }, [](float) {}, 1.f, _seconds);
  done.SetTarget(&GetObject()).OnComplete([self = engine::Ref<engine::Object>(&GetObject())] {
    engine::Object* o = self.Get();
    if (!o) return;
    if (PoolingSystem* pool = PoolingSystem::Instance(o->GetWorld()))
      pool->DestroyAPS(o);
    else
      o->SetActive(false);
  });
}

bool ConfettiBurst::IsPlaying() const { return GetWorld().Tweens().IsTweening(GetObject()); }
