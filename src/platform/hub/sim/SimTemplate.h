#pragma once

#include <rapidjson/document.h>
#include <string>

// Fills a message template from a context object. A template is JSON text whose strings may hold
// placeholders: a string that is exactly "${path}" takes the context's value at that path whatever its
// type (so numbers stay numbers); placeholders inside longer strings are replaced by their text.
// A path walks objects by key and arrays by index ("in.list.0.id"); "|basename" keeps what follows the last
// '/'. A placeholder that resolves to nothing makes the whole message unsendable: fill returns false.
class SimTemplate
{
public:
    static bool fill(const char* templateText, const rapidjson::Value& context, std::string& out);
    static bool fill(const char* templateText, const rapidjson::Value& context, rapidjson::Document& out);
};
