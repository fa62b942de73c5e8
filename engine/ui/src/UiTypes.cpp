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
                            {"WorldSpace", CanvasRenderMode::WorldSpace}});
  r.Enum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
  r.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                    {"Vertical", FillMethod::Vertical},
                                    {"Radial360", FillMethod::Radial360}});
  r.Enum<LayoutDirection>("LayoutDirection", {{"Horizontal", LayoutDirection::Horizontal},
                                              {"Vertical", LayoutDirection::Vertical}});
  r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                    {"UpperCenter", TextAnchor::UpperCenter},
                                    {"UpperRight", TextAnchor::UpperRight},
                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                    {"MiddleRight", TextAnchor::MiddleRight},
                                    {"LowerLeft", TextAnchor::LowerLeft},
                                    {"LowerCenter", TextAnchor::LowerCenter},
                                    {"LowerRight", TextAnchor::LowerRight}});

  r.Component<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("referenceResolution", &Canvas::referenceResolution)  // canvas units
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("sortingOrder", &Canvas::sortingOrder);
  r.Component<UIRect>("UIRect")
      .Field("anchorMin", &UIRect::anchorMin)
      .Field("anchorMax", &UIRect::anchorMax)
      .Field("pivot", &UIRect::pivot)
      .Field("anchoredPosition", &UIRect::anchoredPosition)  // canvas units
      .Field("sizeDelta", &UIRect::sizeDelta);               // canvas units
  r.Component<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("imageType", &Image::type)  // "type" names the component itself
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget)
      .Operation("SetFillAmount", &Image::SetFillAmount);
  r.Component<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .Operation("SetAlpha", &CanvasGroup::SetAlpha);
  r.Component<Button>("Button")
      .Field("onClick", &Button::onClick)
      .Field("interactable", &Button::interactable)
      .Operation("Click", &Button::Click);
  r.Component<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
  r.Component<LayoutGroup>("LayoutGroup")
      .Field("direction", &LayoutGroup::direction)
      .Field("paddingLeft", &LayoutGroup::paddingLeft)
      .Field("paddingRight", &LayoutGroup::paddingRight)
      .Field("paddingTop", &LayoutGroup::paddingTop)
      .Field("paddingBottom", &LayoutGroup::paddingBottom)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
  r.Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)  // degrees
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
  r.Component<FollowCamera>("FollowCamera")
      .Field("followTarget", &FollowCamera::followTarget)
      .Field("offset", &FollowCamera::offset)
      .Field("smoothTime", &FollowCamera::smoothTime)  // seconds
      .Operation("SetFollowTarget", &FollowCamera::SetFollowTarget);
}

}  // namespace engine
