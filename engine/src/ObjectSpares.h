#pragma once
// The room of removed objects' long names, kept for the objects made after them (the engine's
// own; see Object.cpp). A spawn that takes a spare text for a long name asks the heap for
// nothing; what a removed object held goes back here. (Objects' lists live in the recycled
// storage, see ObjectStorage.h.)
#include <string>

namespace engine {
namespace spares {

// Sets `name` to `text`, in a spare text's room when `name` has too little.
void Assign(std::string& name, const std::string& text);

// The room of a removed object's name.
void Keep(std::string&& name);

}  // namespace spares
}  // namespace engine
