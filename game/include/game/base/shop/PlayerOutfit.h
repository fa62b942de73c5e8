#pragma once
#include <string>
#include <vector>

#include <engine/Component.h>
#include <engine/Math.h>

namespace engine {
class World;
}

enum class OutfitPart { Hat, Apron };

// How one shop item looks when worn: which part of the figure it recolours, and the colour.
struct OutfitLook {
  std::string itemName;
  OutfitPart part = OutfitPart::Hat;
  engine::Vec4 color{1.f, 1.f, 1.f, 1.f};
};

// On the player's figure: wears the outfit named by the "WornItem" preference (empty: the
// figure's own colours) by recolouring the hat's or the apron's meshes. One item is worn at a
// time, so the other part keeps its own colour.
class PlayerOutfit : public engine::Component {
 public:
  std::vector<OutfitLook> looks;
  std::vector<int> hatMeshes;    // indices among the MeshRenderers on this object
  std::vector<int> apronMeshes;  // the same

  void Awake() override;
  void Start() override;
  // Wears the named item (one without a look, or empty: none).
  void Wear(const std::string& itemName);
  // What the figure wears now ("" for none).
  [[nodiscard]] const std::string& Worn() const { return worn_; }

  // Every live figure of the world wears the "WornItem" preference.
  static void WearPreferenceIn(engine::World& world);

 private:
  std::vector<engine::Vec4> ownColors_;  // of every MeshRenderer on the object, at Awake
  std::string worn_;
};
