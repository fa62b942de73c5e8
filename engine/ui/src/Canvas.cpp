#include "engine/ui/Canvas.h"

#include <climits>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuild.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIRect.h"

namespace engine {

void Canvas::SyncTree(Object& o, const Rect& parentRect) {
  for (const auto& child : o.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    Rect own;
    if (UIRect* r = child->GetComponent<UIRect>()) own = r->SyncUnder(parentRect);
    SyncTree(*child, own);
  }
}

void Canvas::RaycastTree(Object& o, const Rect& parentRect, CanvasGroup::State parentState, Vec2 p,
                         Object*& hit) {
  for (const auto& child : o.Children()) {
    Object& c = *child;
    if (!c.ActiveInHierarchy()) continue;
    const CanvasGroup::State state = CanvasGroup::Apply(parentState, c);
    Rect own;
    if (UIRect* r = c.GetComponent<UIRect>()) {
      own = r->SyncUnder(parentRect);
      if (state.blocksRaycasts) {
        const Image* image = c.GetComponent<Image>();
        if (image && image->raycastTarget && image->Enabled() && r->ContainsSynced(p)) hit = &c;
      }
    }
    RaycastTree(c, own, state, p, hit);
  }
}

namespace {

std::vector<Canvas*>& Scratch() {
  static std::vector<Canvas*> canvases;  // main thread only; reused so routing allocates once
  canvases.clear();
  return canvases;
}

}  // namespace

float Canvas::ScaleFactor() const {
  if (scaleFactor > 0.f) return scaleFactor;
  if (!IsScreenSpace()) return 1.f;
  const float reference =
      referenceResolution.y > 0.f ? referenceResolution.y : Screen::kDefaultHeight;
  return Screen::Get(GetWorld()).Height() / reference;
}

Rect Canvas::LocalRect() const {
  if (IsScreenSpace()) return Rect{Vec2(0.f), Screen::Get(GetWorld()).Size() / ScaleFactor()};
  return Rect{-referenceResolution * 0.5f, referenceResolution};
}

void Canvas::Place() {
  if (!IsScreenSpace()) return;
  Transform& t = GetTransform();
  t.SetPosition(Vec3(0.f));
  t.SetRotation(Quat(1.f, 0.f, 0.f, 0.f));
  const float s = ScaleFactor();
  const Vec3 above =
      GetObject().Parent() ? GetObject().Parent()->GetTransform().LossyScale() : Vec3(1.f);
  auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
  t.SetLocalScale({div(s, above.x), div(s, above.y), div(s, above.z)});
}

void Canvas::Awake() { Place(); }

void Canvas::LateUpdate() { UpdateLayout(); }

void Canvas::UpdateLayout() {
  Place();
  LayoutRebuild(GetObject());
  SyncTree(GetObject(), LocalRect());
}

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screen, const Camera* camera) {
  Place();
  if (IsScreenSpace()) return screen / ScaleFactor();
  if (!camera) camera = Camera::Main(GetWorld());
  if (!camera) return Vec2(0.f);
  // The ray through the screen point meets the canvas's plane (its local z = 0).
  const Ray ray = camera->ScreenPointToRay(screen);
  const Transform& t = GetTransform();
  const Vec3 normal = t.Rotation() * Vec3(0.f, 0.f, 1.f);
  const float facing = glm::dot(normal, ray.direction);
  if (std::abs(facing) < 1e-6f) return Vec2(0.f);
  const float distance = glm::dot(t.Position() - ray.origin, normal) / facing;
  if (distance < 0.f) return Vec2(0.f);
  const Vec3 local = t.InverseTransformPoint(ray.GetPoint(distance));
  return {local.x, local.y};
}

Vec3 Canvas::CanvasToWorldPoint(Vec2 local) {
  Place();
  return GetTransform().TransformPoint(Vec3(local, 0.f));
}

Object* Canvas::RaycastAt(Vec2 screen) {
  if (!IsScreenSpace() || !IsActiveAndEnabled()) return nullptr;
  Place();
  Object* hit = nullptr;
  RaycastTree(GetObject(), LocalRect(), CanvasGroup::Resolve(GetObject()), screen, hit);
  return hit;
}

Object* Canvas::RaycastAll(const World& world, Vec2 screen) {
  std::vector<Canvas*>& canvases = Scratch();
  world.FindObjectsOfType<Canvas>(canvases);
  Object* best = nullptr;
  int bestOrder = INT_MIN;
  // From the last in hierarchy order, so that among equal sorting orders the later one wins.
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas* c = canvases[i];
    if (best && c->sortingOrder <= bestOrder) continue;
    if (Object* h = c->RaycastAt(screen)) {
      best = h;
      bestOrder = c->sortingOrder;
    }
  }
  return best;
}

Button* Canvas::ButtonAt(const World& world, Vec2 screen) {
  Object* hit = RaycastAll(world, screen);
  Button* button = hit ? hit->GetComponentInParent<Button>() : nullptr;
  return button && button->IsInteractable() ? button : nullptr;
}

void Canvas::PointerDown(const World& world, Vec2 screen) {
  Button* button = ButtonAt(world, screen);
  std::vector<Canvas*>& canvases = Scratch();
  world.FindObjectsOfType<Canvas>(canvases);
  for (Canvas* c : canvases) {
    c->pressed_ = nullptr;
    c->pressBeganOnButton_ = false;
  }
  if (!button) return;
  if (Canvas* c = button->GetObject().GetComponentInParent<Canvas>()) {
    c->pressed_ = button;
    c->pressBeganOnButton_ = true;
  }
}

bool Canvas::PressBeganOnButton(const World& world) {
  std::vector<Canvas*>& canvases = Scratch();
  world.FindObjectsOfType<Canvas>(canvases);
  for (const Canvas* c : canvases)
    if (c->pressBeganOnButton_) return true;
  return false;
}

void Canvas::PointerUp(const World& world, Vec2 screen) {
  Object* hit = RaycastAll(world, screen);
  Button* pressed = nullptr;
  std::vector<Canvas*>& canvases = Scratch();
  world.FindObjectsOfType<Canvas>(canvases);
  for (Canvas* c : canvases) {
    if (Button* b = c->pressed_.Get()) pressed = b;
    c->pressed_ = nullptr;
  }
  if (!hit || !pressed) return;
  if (hit->GetComponentInParent<Button>() == pressed) pressed->Click();
}

}  // namespace engine
