#include "engine/ui/Canvas.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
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

const Screen& Canvas::GetScreen() const {
  if (screen_) return *screen_;
  if (const Screen* s = GetWorld().GetSystem<Screen>()) {
    screen_ = s;
    return *s;
  }
  return Screen::Get(GetWorld());  // the default until the world has one
}

float Canvas::ScaleFactor() const {
  if (scaleFactor > 0.f) return scaleFactor;
  if (!IsScreenSpace()) return 1.f;
  const float reference =
      referenceResolution.y > 0.f ? referenceResolution.y : Screen::kDefaultHeight;
  return GetScreen().Height() / reference;
}

Rect Canvas::LocalRect() const {
  if (IsScreenSpace()) return Rect{Vec2(0.f), GetScreen().Size() / ScaleFactor()};
  return Rect{-referenceResolution * 0.5f, referenceResolution};
}

void Canvas::Place() {
  if (!IsScreenSpace()) return;
  Transform& t = GetTransform();
  // Written only when they differ: a write counts as a move for whoever watches the stamps.
  // (Under a parent the world place is worked out through it: always written.)
  const bool root = GetObject().Parent() == nullptr;
  if (!root || t.LocalPosition() != Vec3(0.f)) t.SetPosition(Vec3(0.f));
  if (!root || t.LocalRotation() != Quat(1.f, 0.f, 0.f, 0.f))
    t.SetRotation(Quat(1.f, 0.f, 0.f, 0.f));
  const float s = ScaleFactor();
  const Vec3 above =
      GetObject().Parent() ? GetObject().Parent()->GetTransform().LossyScale() : Vec3(1.f);
  auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
  const Vec3 scale{div(s, above.x), div(s, above.y), div(s, above.z)};
  if (t.LocalScale() != scale) t.SetLocalScale(scale);
}

void Canvas::Awake() { Place(); }

// A pass is a function of what the record holds: when the objects still match a record that a
// pass left unchanged (a fixed point), another pass would change nothing, and is skipped. A
// record is trusted only once a pass over it has left it as it was, since one pass may not settle
// everything (an element moved through its transform settles on the pass after).
//
// Whether the objects still match is known without looking once they have been found to match:
// everything the record holds is written through calls that mark the subtree changed (see
// Object::TreeStamp), so while the canvas object's stamp and the screen stay as they were when
// the record last matched, it matches still.
void Canvas::LateUpdate() {
  Place();
  const Rect rect = LocalRect();
  const bool sameRect =
      recorded_ && rect.min == recordedRect_.min && rect.size == recordedRect_.size;
  if (sameRect && settled_ && matchedStampKnown_ && GetObject().TreeStamp() == matchedStamp_ &&
      GetScreen().Size() == matchedScreen_)
    return;
  const bool same = sameRect && MatchesRecord();
  if (same && settled_) {
    NoteMatched();
    return;
  }
  LayoutRebuild(GetObject());
  SyncTree(GetObject(), rect);
  settled_ = same && MatchesRecord();
  if (settled_) {
    NoteMatched();
  } else {
    matchedStampKnown_ = false;
    recordedRect_ = rect;
    Record();
  }
}

void Canvas::NoteMatched() {
  matchedStamp_ = GetObject().TreeStamp();
  matchedScreen_ = GetScreen().Size();
  matchedStampKnown_ = true;
}

void Canvas::UpdateLayout() {
  Place();
  LayoutRebuild(GetObject());
  SyncTree(GetObject(), LocalRect());
  settled_ = false;  // what was written before the call is not known to be settled
  matchedStampKnown_ = false;
}

void Canvas::ReadPart(const Component& c, PartKind kind, std::array<float, 12>& v) {
  switch (kind) {
    case PartKind::Rect: {
      const auto& r = static_cast<const UIRect&>(c);
      const Vec3 local = r.GetTransform().LocalPosition();
      const Vec2 lo = r.AnchorMin(), hi = r.AnchorMax(), pivot = r.Pivot();
      const Vec2 at = r.StoredAnchoredPosition(), delta = r.SizeDelta();
      v = {lo.x, lo.y, hi.x,    hi.y,    pivot.x, pivot.y,
           at.x, at.y, delta.x, delta.y, local.x, local.y};
      return;
    }
    case PartKind::Group: {
      const auto& g = static_cast<const LayoutGroup&>(c);
      v = {g.Enabled() ? 1.f : 0.f,
           static_cast<float>(g.Direction()),
           g.PaddingLeft(),
           g.PaddingRight(),
           g.PaddingTop(),
           g.PaddingBottom(),
           g.Spacing(),
           static_cast<float>(g.ChildAlignment()),
           static_cast<float>(g.ChildControlWidth()) +
               2.f * static_cast<float>(g.ChildControlHeight()),
           static_cast<float>(g.ChildForceExpandWidth()) +
               2.f * static_cast<float>(g.ChildForceExpandHeight()),
           0.f,
           0.f};
      return;
    }
    case PartKind::Element: {
      const auto& e = static_cast<const LayoutElement&>(c);
      v = {e.Enabled() ? 1.f : 0.f,
           e.IgnoreLayout() ? 1.f : 0.f,
           e.MinWidth(),
           e.MinHeight(),
           e.PreferredWidth(),
           e.PreferredHeight(),
           e.FlexibleWidth(),
           e.FlexibleHeight(),
           0.f,
           0.f,
           0.f,
           0.f};
      return;
    }
    case PartKind::Canvas: {  // a canvas beneath gives its own rectangle to its children
      const auto& canvas = static_cast<const Canvas&>(c);
      const Rect rect = canvas.LocalRect();
      v = {static_cast<float>(canvas.renderMode),
           canvas.referenceResolution.x,
           canvas.referenceResolution.y,
           canvas.scaleFactor,
           rect.min.x,
           rect.min.y,
           rect.size.x,
           rect.size.y,
           0.f,
           0.f,
           0.f,
           0.f};
      return;
    }
  }
}

void Canvas::Record() {
  recordedObjects_.clear();
  recordedParts_.clear();
  recordedLists_.clear();
  RecordObject(GetObject());
  recorded_ = true;
}

void Canvas::RecordObject(const Object& o) {
  const bool active = o.ActiveInHierarchy();
  const size_t at = recordedObjects_.size();
  recordedObjects_.push_back({&o, o.Id(), active});
  if (!active) return;  // a pass leaves an inactive subtree alone
  RecordedObject& r = recordedObjects_[at];
  r.components = static_cast<uint32_t>(o.Components().size());
  r.children = static_cast<uint32_t>(o.ChildCount());
  r.list = static_cast<uint32_t>(recordedLists_.size());
  for (const auto& c : o.Components()) recordedLists_.push_back(c.get());
  for (const auto& child : o.Children()) recordedLists_.push_back(child.get());
  uint32_t parts = 0;
  for (const auto& owned : o.Components()) {
    const Component* c = owned.get();
    RecordedPart part{c, c->Id()};
    if (ComponentCast<UIRect>(c))
      part.kind = PartKind::Rect;
    else if (ComponentCast<LayoutGroup>(c))
      part.kind = PartKind::Group;
    else if (ComponentCast<LayoutElement>(c))
      part.kind = PartKind::Element;
    else if (!ComponentCast<Canvas>(c))
      continue;  // a pass never reads it
    // A pass reads an element's transform: its writes count as changes beneath the canvas.
    if (part.kind == PartKind::Rect) c->GetTransform().WatchForTree();
    ReadPart(*c, part.kind, part.values);
    recordedParts_.push_back(part);
    ++parts;
  }
  recordedObjects_[at].parts = parts;
  for (const auto& child : o.Children()) RecordObject(*child);
}

bool Canvas::MatchesRecord() const {
  if (recordedObjects_.empty() || recordedObjects_.front().object != &GetObject()) return false;
  const RecordedPart* part = recordedParts_.data();
  for (const RecordedObject& r : recordedObjects_) {
    // Live: the canvas's own object, or found among its parent's children above.
    const Object& o = *r.object;
    if (o.Id() != r.id || o.ActiveInHierarchy() != r.active) return false;
    if (!r.active) continue;
    const auto& components = o.Components();
    const auto& children = o.Children();
    if (components.size() != r.components || children.size() != r.children) return false;
    const void* const* list = recordedLists_.data() + r.list;
    for (uint32_t k = 0; k < r.components; ++k)
      if (components[k].get() != list[k]) return false;
    list += r.components;
    for (uint32_t k = 0; k < r.children; ++k)
      if (children[k].get() != list[k]) return false;
    for (uint32_t k = 0; k < r.parts; ++k, ++part) {
      // One of the components just matched; the handle too, since a component made where a
      // destroyed one was has the same address.
      const Component& c = *part->component;
      if (c.Id() != part->id) return false;
      std::array<float, 12> now{};
      ReadPart(c, part->kind, now);
      // Bit for bit: a pass may tell 0 from -0.
      if (std::memcmp(now.data(), part->values.data(), sizeof now) != 0) return false;
    }
  }
  return true;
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
