/*
 * Describes the interface types to the registry: their names, accessors, units and help texts.
 * Enums come first, then the components whose members use them. The layout values that
 * Canvas::ReadPart records are registered as getter and setter pairs, while the others are bound
 * as plain fields. That split matters, because Canvas::LateUpdate skips its pass by a change stamp
 * and relies on recorded values being written through calls that mark the tree; a plain field
 * write makes no such call.
 */
#include "engine/ui/UiTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FollowCamera.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIRect.h"

namespace engine {

// Within a chain, Unit and Doc stand right after the entry they describe, and the first Doc after
// Component describes the component itself. A new entry therefore goes after the previous one's
// Doc, not before it.
void RegisterUiTypes(TypeRegistry& r) {
  // The mode also decides where the canvas's local rectangle lies: on the screen it starts at (0,
  // 0), otherwise it is centred on the object, so a reference of 1920 by 1080 runs from (-960,
  // -540) to (960, 540).
  r.Enum<CanvasRenderMode>("CanvasRenderMode",
                           {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                            {"WorldSpace", CanvasRenderMode::WorldSpace}},
                           "Where a canvas is drawn: over the screen or in the world.");
  r.Enum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}},
                    "Whether an image is drawn whole or filled part way.");
  r.Enum<FillMethod>("FillMethod",
                     {{"Horizontal", FillMethod::Horizontal},
                      {"Vertical", FillMethod::Vertical},
                      {"Radial360", FillMethod::Radial360}},
                     "How a filled image fills.");
  // LayoutGroup tests for Horizontal alone and treats anything else as a column, so another
  // direction would need its own code in ContentSizes and ArrangeAxis.
  r.Enum<LayoutDirection>(
      "LayoutDirection",
      {{"Horizontal", LayoutDirection::Horizontal}, {"Vertical", LayoutDirection::Vertical}},
      "The direction a layout group lays its children.");
  // A layout group turns the anchor into one share per axis, counted from the top left. It shifts
  // the whole block along the line when no child is flexible, and each child across it.
  r.Enum<TextAnchor>("TextAnchor",
                     {{"UpperLeft", TextAnchor::UpperLeft},
                      {"UpperCenter", TextAnchor::UpperCenter},
                      {"UpperRight", TextAnchor::UpperRight},
                      {"MiddleLeft", TextAnchor::MiddleLeft},
                      {"MiddleCenter", TextAnchor::MiddleCenter},
                      {"MiddleRight", TextAnchor::MiddleRight},
                      {"LowerLeft", TextAnchor::LowerLeft},
                      {"LowerCenter", TextAnchor::LowerCenter},
                      {"LowerRight", TextAnchor::LowerRight}},
                     "Where children or text sit within their area.");

  // The scale is registered through GivenScaleFactor, not ScaleFactor, which returns the
  // worked-out scale: with 0 given, a screen 1080 high over a reference of 720 yields 1.5, and a
  // world canvas yields 1. For touches, canvases of equal sortingOrder are settled by hierarchy
  // order, the later one winning.
  r.Component<Canvas>("Canvas")
      .Doc("The root of an interface: on the screen or in the world.")
      .Property("renderMode", &Canvas::RenderMode, &Canvas::SetRenderMode)
      .Doc("Over the screen, or in the world at the object's place.")
      .Property("referenceResolution", &Canvas::ReferenceResolution,
                &Canvas::SetReferenceResolution)
      .Unit("px")
      .Doc("The size the interface is laid out for; it scales with the screen height.")
      .Property("scaleFactor", &Canvas::GivenScaleFactor, &Canvas::SetScaleFactor)
      .Doc("Scale of canvas units to screen pixels; 0: screen height over reference height.")
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Doc("Canvases with a higher order draw on top.");
  // The position uses the stored pair because AnchoredPosition and SetAnchoredPosition sync the
  // parent chain first, which can write transforms on the way.
  r.Component<UIRect>("UIRect")
      .Doc("Where an interface element sits in its parent and how big it is.")
      .Property("anchorMin", &UIRect::AnchorMin, &UIRect::SetAnchorMin)
      .Doc("Lower-left anchor, as a share of the parent's size.")
      .Property("anchorMax", &UIRect::AnchorMax, &UIRect::SetAnchorMax)
      .Doc("Upper-right anchor, as a share of the parent's size.")
      .Property("pivot", &UIRect::Pivot, &UIRect::SetPivot)
      .Doc("The point of the element that its position places, as a share of its size.")
      .Property("anchoredPosition", &UIRect::StoredAnchoredPosition,
                &UIRect::SetStoredAnchoredPosition)
      .Unit("px")
      .Doc("Position of the pivot from the anchors.")
      .Property("sizeDelta", &UIRect::SizeDelta, &UIRect::SetSizeDelta)
      .Unit("px")
      .Doc("Size beyond the anchors' span (the size itself when both anchors meet).");
  // An image takes touches only with a UIRect on the same object, and Canvas::RaycastTree tests
  // the full rectangle: one filled to 0.3 is still hit in its empty part. The fillAmount entry
  // binds the member directly, while the SetFillAmount operation clamps, turning 1.4 into 1 and
  // both -0.2 and NaN into 0.
  r.Component<Image>("Image")
      .Doc(
          "A picture or coloured panel on the interface, optionally filled part way (progress "
          "bars).")
      .Field("sprite", &Image::sprite)
      .Doc("Name of the sprite drawn; empty: a plain rectangle.")
      .Field("color", &Image::color)
      .Doc("Tint, [r, g, b, a] from 0 to 1.")
      .Field("imageType", &Image::type)  // "type" names the component itself
      .Doc("Drawn whole, or filled part way.")
      .Field("fillMethod", &Image::fillMethod)
      .Doc("How a filled image fills.")
      .Field("fillOrigin", &Image::fillOrigin)
      .Doc("Where the fill starts (0: left, bottom or top of the circle).")
      .Field("fillClockwise", &Image::fillClockwise)
      .Doc("Direction of a radial fill.")
      .Field("fillAmount", &Image::fillAmount)
      .Doc("Share shown of a filled image, 0 to 1.")
      .Field("raycastTarget", &Image::raycastTarget)
      .Doc("Whether the image takes touches.")
      .Operation("SetFillAmount", &Image::SetFillAmount)
      .Doc("Sets the share shown.");
  // Nested groups combine: alpha 0.5 inside alpha 0.5 gives 0.25, and a flag switched off above
  // stays off below. Only ignoreParentGroups breaks that, so an element under a group that blocks
  // nothing can still be hit if its own group ignores parents. A disabled group is passed over.
  r.Component<CanvasGroup>("CanvasGroup")
      .Doc("Fades a group of interface elements together and says whether they take touches.")
      .Field("alpha", &CanvasGroup::alpha)
      .Doc("Opacity of the group, 0 to 1.")
      .Field("interactable", &CanvasGroup::interactable)
      .Doc("Whether buttons in the group answer.")
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Doc("Whether the group takes touches.")
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .Doc("Whether groups above this one are ignored.")
      .Operation("SetAlpha", &CanvasGroup::SetAlpha)
      .Doc("Sets the opacity.");
  // A tap starts from an image hit, from which Canvas looks upwards for the button, so a button
  // needs a raycast target on itself or beneath it. Press and release must find the same button;
  // the Click operation goes without that check.
  r.Component<Button>("Button")
      .Doc("An interface button: a tap on it raises its click event.")
      .Field("onClick", &Button::onClick)
      .Doc("Calls made when the button is tapped.")
      .Field("interactable", &Button::interactable)
      .Doc("Whether the button answers taps.")
      .Operation("Click", &Button::Click)
      .Doc("Acts as a tap on the button.");
  // Zero is a real value and differs from unset: a minWidth of 0 overrides the minimum of a group
  // on the same object, -1 keeps it. Sizes count on an axis only if the parent group controls it.
  // Flexible values carry no unit because they are weights: 1 and 3 split a spare 80 into 20 and
  // 60.
  r.Component<LayoutElement>("LayoutElement")
      .Doc("Sizes an element inside a layout group.")
      .Property("ignoreLayout", &LayoutElement::IgnoreLayout, &LayoutElement::SetIgnoreLayout)
      .Doc("Left out of its layout group.")
      .Property("minWidth", &LayoutElement::MinWidth, &LayoutElement::SetMinWidth)
      .Unit("px")
      .Doc("Smallest width; below 0: none.")
      .Property("minHeight", &LayoutElement::MinHeight, &LayoutElement::SetMinHeight)
      .Unit("px")
      .Doc("Smallest height; below 0: none.")
      .Property("preferredWidth", &LayoutElement::PreferredWidth, &LayoutElement::SetPreferredWidth)
      .Unit("px")
      .Doc("Width it asks for; below 0: none.")
      .Property("preferredHeight", &LayoutElement::PreferredHeight,
                &LayoutElement::SetPreferredHeight)
      .Unit("px")
      .Doc("Height it asks for; below 0: none.")
      .Property("flexibleWidth", &LayoutElement::FlexibleWidth, &LayoutElement::SetFlexibleWidth)
      .Doc("Its share of the spare width; below 0: none.")
      .Property("flexibleHeight", &LayoutElement::FlexibleHeight, &LayoutElement::SetFlexibleHeight)
      .Doc("Its share of the spare height; below 0: none.");
  // A new property that affects layout must also go into Canvas::ReadPart. Otherwise a settled
  // canvas compares equal to its record after the change and skips the pass. A group fills ten of
  // the twelve recorded floats. Forced expansion gives each child a flexible weight of at least 1;
  // where the group does not control the size, only the child's slot grows.
  r.Component<LayoutGroup>("LayoutGroup")
      .Doc("Lays its children out in a row or a column.")
      .Property("direction", &LayoutGroup::Direction, &LayoutGroup::SetDirection)
      .Doc("A row or a column.")
      .Property("paddingLeft", &LayoutGroup::PaddingLeft, &LayoutGroup::SetPaddingLeft)
      .Unit("px")
      .Doc("Room kept free on the left.")
      .Property("paddingRight", &LayoutGroup::PaddingRight, &LayoutGroup::SetPaddingRight)
      .Unit("px")
      .Doc("Room kept free on the right.")
      .Property("paddingTop", &LayoutGroup::PaddingTop, &LayoutGroup::SetPaddingTop)
      .Unit("px")
      .Doc("Room kept free at the top.")
      .Property("paddingBottom", &LayoutGroup::PaddingBottom, &LayoutGroup::SetPaddingBottom)
      .Unit("px")
      .Doc("Room kept free at the bottom.")
      .Property("spacing", &LayoutGroup::Spacing, &LayoutGroup::SetSpacing)
      .Unit("px")
      .Doc("Room between two children.")
      .Property("childAlignment", &LayoutGroup::ChildAlignment, &LayoutGroup::SetChildAlignment)
      .Doc("Where the children sit in the group's area.")
      .Property("childControlWidth", &LayoutGroup::ChildControlWidth,
                &LayoutGroup::SetChildControlWidth)
      .Doc("Whether the group sets its children's widths.")
      .Property("childControlHeight", &LayoutGroup::ChildControlHeight,
                &LayoutGroup::SetChildControlHeight)
      .Doc("Whether the group sets its children's heights.")
      .Property("childForceExpandWidth", &LayoutGroup::ChildForceExpandWidth,
                &LayoutGroup::SetChildForceExpandWidth)
      .Doc("Whether children share out the spare width.")
      .Property("childForceExpandHeight", &LayoutGroup::ChildForceExpandHeight,
                &LayoutGroup::SetChildForceExpandHeight)
      .Doc("Whether children share out the spare height.");
  // Plain fields will do here, since no canvas record holds camera values and changing them calls
  // for no layout pass.
  r.Component<Camera>("Camera")
      .Doc("The camera that draws the scene.")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Unit("degrees")
      .Doc("Vertical field of view.")
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Unit("units")
      .Doc("Nearest distance drawn.")
      .Field("farClipPlane", &Camera::farClipPlane)
      .Unit("units")
      .Doc("Farthest distance drawn.");
  // The clamp bounds are (x, z) pairs, so their y holds a world z, and the target's height is left
  // alone: with bounds (-10, -5) and (10, 5), a target at (14, 2, -8) is followed at (10, 2, -5).
  // Bounds given in the wrong order are sorted per axis. The 1.9 in the smoothTime text fits a
  // spring of rate 2 / smoothTime starting at rest, which has a tenth of the way left after about
  // 1.94 times smoothTime.
  r.Component<FollowCamera>("FollowCamera")
      .Doc("Keeps the camera at an offset from a target object (the player), optionally gliding.")
      .Field("followTarget", &FollowCamera::followTarget)
      .Doc("The object followed (the player).")
      .Field("offset", &FollowCamera::offset)
      .Unit("units")
      .Doc("Where the camera sits relative to the target, in world axes.")
      .Field("smoothTime", &FollowCamera::smoothTime)
      .Unit("s")
      .Doc(
          "0 follows rigidly; otherwise a glide that covers 90 % of a change in about 1.9 times "
          "this.")
      .Field("clampTarget", &FollowCamera::clampTarget)
      .Doc(
          "Holds the followed point inside clampMin … clampMax, so that near a wall the camera "
          "stops short.")
      .Field("clampMin", &FollowCamera::clampMin)
      .Unit("units")
      .Doc("The followed point's least world (x, z) when clamped.")
      .Field("clampMax", &FollowCamera::clampMax)
      .Unit("units")
      .Doc("The followed point's greatest world (x, z) when clamped.")
      .Operation("SetFollowTarget", &FollowCamera::SetFollowTarget)
      .Doc("Switches the followed object.");
}

}  // namespace engine
