#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Result.h"

namespace engine {

// A parsed XML element, held by value: its name, attributes in document order, its own text
// (the character data directly inside it, joined) and its child elements in order. Comments,
// processing instructions and the declaration are not kept. The library behind it stays out
// of every header.
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  std::vector<XmlElement> children;

  // The first child element with that name, or nullptr. The pointer lives as long as the element.
  [[nodiscard]] const XmlElement* Child(std::string_view childName) const;
  XmlElement& AddChild(std::string childName, std::string childText = {});
};

// Elements nested deeper than this are refused, so every walk over them may recurse.
constexpr int kMaxXmlDepth = 64;

// Parses an XML document and gives its root element. Never throws: malformed text, or nesting
// deeper than kMaxXmlDepth, fails with "FILE: message at offset N".
[[nodiscard]] Result<XmlElement> ParseXml(std::string_view text, const std::string& fileName);

// The document's text: the declaration `<?xml version="1.0" encoding="utf-8"?>`, then the root,
// one element per line indented by two spaces, lines ending in "\n". An element with only text
// stays on one line; an element with neither text nor children is written `<name />`.
[[nodiscard]] std::string WriteXml(const XmlElement& root);

}  // namespace engine
