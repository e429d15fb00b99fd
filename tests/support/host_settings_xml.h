// A hack's settings description read the way XScreenSaver's settings dialog
// reads it: the parameters in the file's order, each <command>'s arg always
// written, and for each <select> the arg-set of the option chosen (nothing
// for an option without one). Saving writes the program's name followed by
// those words: the line the host runs from then on.
#pragma once

#include <cstddef>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace auralith::testing {

struct HostParameter {
  enum class Kind { Command, Select, Other };
  Kind kind = Kind::Other;
  std::string tag;                // the element's name
  std::string id;                 // a select's id
  std::string arg;                // a command's arg
  std::vector<std::string> ids;   // a select's option ids
  std::vector<std::string> args;  // their arg-sets ("" for none), alike in order
};

inline std::string DecodeXmlText(std::string s) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities)
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
      s.replace(at, std::string(from).size(), to);
  return s;
}

inline std::map<std::string, std::string> XmlAttributes(const std::string& text) {
  std::map<std::string, std::string> attributes;
  static const std::regex kAttribute(R"re(([A-Za-z_][-A-Za-z0-9_]*)\s*=\s*"([^"]*)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), kAttribute), end; it != end; ++it)
    attributes[(*it)[1]] = DecodeXmlText((*it)[2]);
  return attributes;
}

// The parameters of `xml` in order; comments are skipped. Elements that set
// words other than <command> and <select> come back as Kind::Other.
inline std::vector<HostParameter> ReadHostParameters(std::string xml) {
  static const std::regex kComment(R"re(<!--[\s\S]*?-->)re");
  xml = std::regex_replace(xml, kComment, "");
  static const std::regex kTag(R"re(<(/?)([A-Za-z_][-A-Za-z0-9_]*)([^>]*)>)re");
  std::vector<HostParameter> parameters;
  bool inSelect = false;
  for (std::sregex_iterator it(xml.begin(), xml.end(), kTag), end; it != end; ++it) {
    const bool closing = (*it)[1] == "/";
    const std::string tag = (*it)[2];
    const auto attributes = XmlAttributes((*it)[3]);
    if (tag == "select") {
      inSelect = !closing;
      if (!closing) {
        HostParameter p;
        p.kind = HostParameter::Kind::Select;
        p.tag = tag;
        p.id = attributes.count("id") ? attributes.at("id") : "";
        parameters.push_back(p);
      }
    } else if (tag == "option" && inSelect && !closing) {
      parameters.back().ids.push_back(attributes.count("id") ? attributes.at("id") : "");
      parameters.back().args.push_back(attributes.count("arg-set") ? attributes.at("arg-set") : "");
    } else if (tag == "command" && !closing) {
      HostParameter p;
      p.kind = HostParameter::Kind::Command;
      p.tag = tag;
      p.arg = attributes.count("arg") ? attributes.at("arg") : "";
      parameters.push_back(p);
    } else if (!closing && (tag == "boolean" || tag == "number" || tag == "string" || tag == "file")) {
      HostParameter p;
      p.tag = tag;
      parameters.push_back(p);
    }
  }
  return parameters;
}

// The words after the program's name when option choice[i] is chosen in the
// i-th select.
inline std::vector<std::string> HostWriteBack(const std::vector<HostParameter>& parameters,
                                              const std::vector<std::size_t>& choice) {
  std::string line;
  std::size_t select = 0;
  for (const HostParameter& p : parameters) {
    if (p.kind == HostParameter::Kind::Command) line += " " + p.arg;
    if (p.kind == HostParameter::Kind::Select) line += " " + p.args.at(choice.at(select++));
  }
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace auralith::testing
