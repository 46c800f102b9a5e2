#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sri/xml_tree.h"

namespace sorlen::sri {

// Fills a record from a parsed element by walking the record's field listing (see
// document_fields.h). Elements match by local name whatever their prefix; elements the
// record lacks are skipped and missing ones leave their fields empty.
class RecordReader {
 public:
  explicit RecordReader(const XmlElement& element) : element_(element) {}

  void Attribute(std::string_view name, std::string& text) const { text = element_.AttributeValue(name); }

  void Text(std::string_view name, std::string& text) const {
    const XmlElement* child = element_.FirstChild(name);
    text = child != nullptr ? child->Text : std::string();
  }
  void Optional(std::string_view name, std::string& text) const { Text(name, text); }

  template <class Record>
  void Block(std::string_view name, Record& record) const {
    if (const XmlElement* child = element_.FirstChild(name)) Read(*child, record);
  }

  template <class Record>
  void List(std::string_view wrapper, std::string_view item, std::vector<Record>& entries) const {
    entries.clear();
    if (const XmlElement* list = element_.FirstChild(wrapper)) ReadEntries(*list, item, entries);
  }

  template <class Record>
  void OptionalList(std::string_view wrapper, std::string_view item,
                    std::optional<std::vector<Record>>& entries) const {
    entries.reset();
    if (const XmlElement* list = element_.FirstChild(wrapper)) ReadEntries(*list, item, entries.emplace());
  }

  template <class Record>
  static void Read(const XmlElement& element, Record& record) {
    RecordReader reader(element);
    Fields(reader, record);
  }

 private:
  template <class Record>
  static void ReadEntries(const XmlElement& list, std::string_view item, std::vector<Record>& entries) {
    for (const auto& child : list.Children) {
      if (child.Name == item) Read(child, entries.emplace_back());
    }
  }

  const XmlElement& element_;
};

}  // namespace sorlen::sri
