#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ObjectStorage.h"
#include "engine/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"

namespace engine {

class Button;
class Camera;
class Screen;
class World;

enum class CanvasRenderMode : uint8_t {
  ScreenSpaceOverlay,  // drawn over the screen in pixels; hit tests and screen positions
  WorldSpace,          // a panel in the 3D world (labels above stations, bubbles)
};

// The root of an interface. Canvas units are reference pixels: scale factor × canvas units =
// screen pixels, the scale factor being screen height ÷ reference height unless `scaleFactor`
// gives it.
//
// Screen space: the canvas keeps its own transform at the world origin, unrotated and scaled by
// the scale factor, so that world positions of everything beneath it are screen pixels (origin
// bottom-left) and its rectangle is the whole screen in canvas units, with its origin at the
// lower-left corner. World space: the transform is the designer's and the rectangle is
// referenceResolution canvas units centred on the object.
//
// Each LateUpdate (and on UpdateLayout) the canvas lays out its layout groups and brings every
// element's rectangle up to date. LateUpdate does that only when something it reads may have
// changed: it keeps a record of what the last pass left (the objects beneath it, their active
// flags, components, rectangles, transforms' places, layout groups and elements) and skips the
// pass while everything still matches a record that a pass left unchanged. It looks down the
// record only after the subtree's change stamp has moved (Object::TreeStamp). Elements drawn later
// in hierarchy order (depth first, parents before children, siblings in order) are on top; between
// canvases a higher sortingOrder is on top, then the later one in the scenes' hierarchy.
class Canvas : public Component {
 public:
  int sortingOrder = 0;

  // What shapes the layout is written through setters, which tell the object's subtree of a
  // change (see Object::TreeStamp).
  [[nodiscard]] CanvasRenderMode RenderMode() const { return renderMode; }
  void SetRenderMode(CanvasRenderMode v) { Write(renderMode, v); }
  [[nodiscard]] Vec2 ReferenceResolution() const { return referenceResolution; }  // canvas units
  void SetReferenceResolution(Vec2 v) { Write(referenceResolution, v); }
  [[nodiscard]] float GivenScaleFactor() const { return scaleFactor; }  // 0: from the screen
  void SetScaleFactor(float v) { Write(scaleFactor, v); }

  void Awake() override;
  void LateUpdate() override;
  // Lays out and brings every rectangle up to date now, whether anything changed or not.
  void UpdateLayout();

  [[nodiscard]] float ScaleFactor() const;
  [[nodiscard]] bool IsScreenSpace() const {
    return renderMode == CanvasRenderMode::ScreenSpaceOverlay;
  }
  // The canvas rectangle in its own local units (canvas units).
  [[nodiscard]] Rect LocalRect() const;
  // A screen point (pixels) as a point of the canvas's local plane (canvas units). World space
  // needs a camera to look through (the main camera when null); a point whose ray misses the
  // plane gives the canvas origin.
  [[nodiscard]] Vec2 ScreenToCanvasPoint(Vec2 screen, const Camera* camera = nullptr);
  // A point of the canvas's local plane in world units (screen pixels for screen space).
  [[nodiscard]] Vec3 CanvasToWorldPoint(Vec2 local);

  // The topmost element under a screen point: the last in hierarchy order whose image is a
  // raycast target, whose groups block rays and whose rectangle holds the point. Screen space
  // only; null when nothing is hit.
  [[nodiscard]] Object* RaycastAt(Vec2 screen);

  // Pointer routing over every screen-space canvas of the world, topmost first. A click is a
  // down and an up over the same interactable button. The input system calls these.
  [[nodiscard]] static Object* RaycastAll(const World& world, Vec2 screen);
  // The interactable button a press at this screen point would go down on, or null. Owned by
  // its object; valid while that object lives.
  [[nodiscard]] static Button* ButtonAt(const World& world, Vec2 screen);
  static void PointerDown(const World& world, Vec2 screen);
  static void PointerUp(const World& world, Vec2 screen);
  // Whether the latest press went down on an interactable button (true until the next press
  // goes down, release included), so that steering can leave that press to the interface.
  [[nodiscard]] static bool PressBeganOnButton(const World& world);

 private:
  friend class UIRect;
  // Bit for bit, as a canvas compares them; an unchanged value is no change.
  template <class T>
  void Write(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    NoteTreeChange();
  }

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Vec2 referenceResolution{540.f, 960.f};  // canvas units
  float scaleFactor = 0.f;                 // 0: screen height ÷ reference height

  // Screen space: puts the transform at the origin with the scale factor.
  void Place();
  // The world's screen; the lookup is kept once the world has one (a system lives as long as
  // its world).
  [[nodiscard]] const Screen& GetScreen() const;
  // Brings every active element beneath `o` up to date, parents before children.
  static void SyncTree(Object& o, const Rect& parentRect);
  // Depth first in drawing order, so the last element hit is the topmost one.
  static void RaycastTree(Object& o, const Rect& parentRect, CanvasGroup::State parentState,
                          Vec2 screen, Object*& hit);

  // What a layout pass reads, as the last pass left it: the objects in depth-first order (an
  // inactive one without its subtree), each with the addresses of its components and children,
  // in order, and the components a pass reads (rectangles, layout groups and elements,
  // canvases) with the values it reads from them. The check runs down the record in order: an
  // object's address is looked through only once its parent's children have been found to be
  // the recorded ones, so it is a live object; its handle tells it from a later one made where it
  // was.
  struct RecordedObject {
    const Object* object = nullptr;
    HandleId id;
    bool active = false;
    uint32_t components = 0;
    uint32_t children = 0;
    uint32_t list = 0;   // of recordedLists_: the components', then the children's addresses
    uint32_t parts = 0;  // of recordedParts_, in order
  };
  enum class PartKind : uint8_t { Canvas, Rect, Group, Element };
  struct RecordedPart {
    const Component* component = nullptr;
    HandleId id;
    PartKind kind = PartKind::Canvas;
    std::array<float, 12> values{};
  };
  static void ReadPart(const Component& c, PartKind kind, std::array<float, 12>& values);
  void Record();
  void RecordObject(const Object& o);
  // The objects beneath the canvas still match the record.
  [[nodiscard]] bool MatchesRecord() const;
  // The record has just been found to match: keeps the subtree's stamp and the screen size.
  void NoteMatched();

  Ref<Button> pressed_;              // the button the pointer went down on, until it goes up
  bool pressBeganOnButton_ = false;  // the latest press went down on a button of this canvas
  // In recycled storage: customers' and panels' canvases come and go with their objects.
  std::vector<RecordedObject, StorageAllocator<RecordedObject>> recordedObjects_;
  std::vector<RecordedPart, StorageAllocator<RecordedPart>> recordedParts_;
  std::vector<const void*, StorageAllocator<const void*>> recordedLists_;
  Rect recordedRect_;
  bool recorded_ = false;
  bool settled_ = false;  // a pass over what is recorded changes nothing
  // The canvas object's subtree stamp and the screen size when the record last matched; while
  // both stay, it matches still.
  uint64_t matchedStamp_ = 0;
  Vec2 matchedScreen_{0.f};
  bool matchedStampKnown_ = false;
  mutable const Screen* screen_ = nullptr;  // the world's; not owned
};

}  // namespace engine
