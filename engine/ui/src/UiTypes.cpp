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

void RegisterUiTypes(TypeRegistry& r) {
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
  r.Enum<LayoutDirection>(
      "LayoutDirection",
      {{"Horizontal", LayoutDirection::Horizontal}, {"Vertical", LayoutDirection::Vertical}},
      "The direction a layout group lays its children.");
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

  r.Component<Canvas>("Canvas")
      .Doc("The root of an interface: on the screen or in the world.")
      .Field("renderMode", &Canvas::renderMode)
      .Doc("Over the screen, or in the world at the object's place.")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Unit("px")
      .Doc("The size the interface is laid out for; it scales with the screen height.")
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Doc("Scale of canvas units to screen pixels; 0: screen height over reference height.")
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Doc("Canvases with a higher order draw on top.");
  r.Component<UIRect>("UIRect")
      .Doc("Where an interface element sits in its parent and how big it is.")
      .Field("anchorMin", &UIRect::anchorMin)
      .Doc("Lower-left anchor, as a share of the parent's size.")
      .Field("anchorMax", &UIRect::anchorMax)
      .Doc("Upper-right anchor, as a share of the parent's size.")
      .Field("pivot", &UIRect::pivot)
      .Doc("The point of the element that its position places, as a share of its size.")
      .Field("anchoredPosition", &UIRect::anchoredPosition)
      .Unit("px")
      .Doc("Position of the pivot from the anchors.")
      .Field("sizeDelta", &UIRect::sizeDelta)
      .Unit("px")
      .Doc("Size beyond the anchors' span (the size itself when both anchors meet).");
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
  r.Component<Button>("Button")
      .Doc("An interface button: a tap on it raises its click event.")
      .Field("onClick", &Button::onClick)
      .Doc("Calls made when the button is tapped.")
      .Field("interactable", &Button::interactable)
      .Doc("Whether the button answers taps.")
      .Operation("Click", &Button::Click)
      .Doc("Acts as a tap on the button.");
  r.Component<LayoutElement>("LayoutElement")
      .Doc("Sizes an element inside a layout group.")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Doc("Left out of its layout group.")
      .Field("minWidth", &LayoutElement::minWidth)
      .Unit("px")
      .Doc("Smallest width; below 0: none.")
      .Field("minHeight", &LayoutElement::minHeight)
      .Unit("px")
      .Doc("Smallest height; below 0: none.")
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Unit("px")
      .Doc("Width it asks for; below 0: none.")
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Unit("px")
      .Doc("Height it asks for; below 0: none.")
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Doc("Its share of the spare width; below 0: none.")
      .Field("flexibleHeight", &LayoutElement::flexibleHeight)
      .Doc("Its share of the spare height; below 0: none.");
  r.Component<LayoutGroup>("LayoutGroup")
      .Doc("Lays its children out in a row or a column.")
      .Field("direction", &LayoutGroup::direction)
      .Doc("A row or a column.")
      .Field("paddingLeft", &LayoutGroup::paddingLeft)
      .Unit("px")
      .Doc("Room kept free on the left.")
      .Field("paddingRight", &LayoutGroup::paddingRight)
      .Unit("px")
      .Doc("Room kept free on the right.")
      .Field("paddingTop", &LayoutGroup::paddingTop)
      .Unit("px")
      .Doc("Room kept free at the top.")
      .Field("paddingBottom", &LayoutGroup::paddingBottom)
      .Unit("px")
      .Doc("Room kept free at the bottom.")
      .Field("spacing", &LayoutGroup::spacing)
      .Unit("px")
      .Doc("Room between two children.")
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Doc("Where the children sit in the group's area.")
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Doc("Whether the group sets its children's widths.")
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Doc("Whether the group sets its children's heights.")
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Doc("Whether children share out the spare width.")
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight)
      .Doc("Whether children share out the spare height.");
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
