#include "game/kit/stations/PickableSellerFloatingText.h"

#include <charconv>

#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/ui/Camera.h>

#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/TextPoolerSO.h"

namespace Tillwork {

void PickableSellerFloatingText::Start() { _camera = engine::Camera::Main(GetWorld()); }

void PickableSellerFloatingText::OnJump(Pickables::Pickable& pickable) {
  const int value = pickable.GetSellValue();
  pickable.ReleasePool();
  Credit(value);
  ShowLabel(value);
}

void PickableSellerFloatingText::CreditUnlanded(int value) { Credit(value); }

void PickableSellerFloatingText::Credit(int value) {
  if (IncomeResource) IncomeResource->SetRuntimeValue(IncomeResource->RuntimeValue() + value);
}

void PickableSellerFloatingText::ShowLabel(int value) {
  if (!_textPooler) return;
  engine::Label* label = _textPooler->TakeFromPool();
  if (!label) return;  // a misconfigured pool has logged already
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  label->text.assign(digits, end);  // in place: a warm label's buffer is reused

  const engine::Transform& zone = GetTransform();
  engine::Transform& t = label->GetTransform();
  t.SetPosition(zone.Position() + engine::Vec3(0.f, 1.f, 0.f));
  // Faces the screen: it looks at a point far ahead of the camera, not at the camera itself,
  // so that labels side by side stay parallel.
  if (const engine::Camera* cam = _camera.Get()) {
    const engine::Transform& c = cam->GetTransform();
    t.LookAt(c.Position() + c.Forward() * 500.f);
  }
  const float drift = GetWorld().GetRandom().Range(-_feedbackXRandomRange, _feedbackXRandomRange);
  const engine::Vec3 target = t.Position() +
                              engine::Vec3(0.f, 1.f, 0.f) * _feedbackUpMovementDistance +
                              zone.Right() * drift;
  Pools::TextPoolerSO* pool = _textPooler;
  const engine::Ref<engine::Label> ref = label;
  // Back to the pool however the rise ends (the kill follows the completion too).
  GetWorld().Tweens().Move(label->GetObject(), target, _feedbackShownDuration).OnKill([pool, ref] {
    if (engine::Label* l = ref.Get()) pool->PutBackToPool(l);
  });
}

}  // namespace Tillwork
