#pragma once
// The room of removed objects' lists and names, kept for the objects made after them (the
// engine's own; see Object.cpp). A spawn that takes a spare list of enough room, or a spare text
// for a long name, asks the heap for nothing; what a removed object held goes back here.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class Component;

namespace spares {

// Gives `list` (empty) room for `count` entries, from a spare list when one has room enough.
void Reserve(std::vector<std::unique_ptr<Object>>& list, size_t count);
void Reserve(std::vector<std::unique_ptr<Component>>& list, size_t count);
// Sets `name` to `text`, in a spare text's room when `name` has too little.
void Assign(std::string& name, const std::string& text);

// The room of a removed object's emptied lists and name.
void Keep(std::vector<std::unique_ptr<Object>>&& list);
void Keep(std::vector<std::unique_ptr<Component>>&& list);
void Keep(std::string&& name);

}  // namespace spares
}  // namespace engine
