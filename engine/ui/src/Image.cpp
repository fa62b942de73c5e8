#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::SetFillAmount(float amount) {
  fillAmount = amount >= 0.f ? std::min(amount, 1.f) : 0.f;  // NaN fails the test too
}

}  // namespace engine
