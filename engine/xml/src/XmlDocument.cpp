/*
 * Turns XML text into a tree of XmlElement values and such a tree back into text, with pugixml
 * doing the parsing and printing. ParseXml loads a temporary pugi document and Convert copies it
 * into plain strings and vectors, so the result outlives that document. WriteXml goes the other
 * way: Build fills a new document from the tree, which is then printed to a string.
 */
#include "engine/xml/XmlDocument.h"

#include <sstream>

#include <pugixml.hpp>

namespace engine {

const XmlElement* XmlElement::Child(std::string_view childName) const {
  for (const XmlElement& c : children)
    if (c.name == childName) return &c;
  return nullptr;
}

XmlElement& XmlElement::AddChild(std::string childName, std::string childText) {
  // The reference points into the children vector, so another AddChild on this same element may
  // move the storage and leave it dangling.
  XmlElement& c = children.emplace_back();
  c.name = std::move(childName);
  c.text = std::move(childText);
  return c;
}

namespace {

// Whitespace between elements is layout; text that is nothing but whitespace inside an element
// of its own (a name of two spaces) is kept, and line ends are not rewritten (a "\r" in a name
// stays one), so that every value reads back as written.
constexpr unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

bool Convert(const pugi::xml_node& node, XmlElement& out, int depth) {
  // The root arrives as depth 1, so 64 levels pass and the 65th fails. Then out is left half
  // filled, and ParseXml drops it.
  if (depth > kMaxXmlDepth) return false;
  out.name = node.name();
  for (const pugi::xml_attribute& a : node.attributes())
    out.attributes.emplace_back(a.name(), a.value());
  for (const pugi::xml_node& c : node.children()) {
    switch (c.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        // Pieces join across child elements: a<b/>c gives "ac", and Build writes it back ahead of
        // b.
        out.text += c.value();
        break;
      case pugi::node_element:
        // The new child's reference stays valid during the recursion, which grows only the child's
        // own vector.
        if (!Convert(c, out.children.emplace_back(), depth + 1)) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

void Build(const XmlElement& from, pugi::xml_node into) {
  for (const auto& [name, value] : from.attributes)
    into.append_attribute(name.c_str()).set_value(value.c_str());
  if (!from.text.empty()) into.append_child(pugi::node_pcdata).set_value(from.text.c_str());
  for (const XmlElement& c : from.children) Build(c, into.append_child(c.name.c_str()));
}

}  // namespace

Result<XmlElement> ParseXml(std::string_view text, const std::string& fileName) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  auto fail = [&](const std::string& message) -> Result<XmlElement> {
    return Fail(fileName + ": " + message);
  };
  if (!result)
    return fail(std::string(result.description()) + " at offset " + std::to_string(result.offset));
  const pugi::xml_node root = doc.document_element();
  if (!root) return fail("no root element");
  XmlElement out;
  if (!Convert(root, out, 1))
    return fail("elements nested deeper than " + std::to_string(kMaxXmlDepth));
  return out;
}

std::string WriteXml(const XmlElement& root) {
  pugi::xml_document doc;
  // Without this node pugixml would print a declaration of its own, lacking the encoding.
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version").set_value("1.0");
  decl.append_attribute("encoding").set_value("utf-8");
  Build(root, doc.append_child(root.name.c_str()));
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

}  // namespace engine
