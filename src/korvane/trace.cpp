/*
 * Builds one JSON object by appending to a single string, reading the world without changing it.
 * Fields and list elements are written with a trailing comma, which Close then overwrites with the
 * bracket. The loops therefore need no test for their last element.
 */
#include "korvane/trace.h"

#include <cmath>
#include <cstdio>

namespace norvello {
namespace {

void AppendDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";  // JSON has no infinities; never expected in a show
    return;
  }
  char buf[32];
  // 17 significant digits are enough to restore any double exactly: 0.1 goes out as
  // 0.10000000000000001. The longest result, with sign, point and exponent, is 24 characters, so
  // it fits.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  out += buf;
}

// The name is not escaped, so it must contain no quote or backslash.
void AppendField(std::string& out, const char* name, double v) {
  out += '"';
  out += name;
  out += "\":";
  AppendDouble(out, v);
  out += ',';
}

void AppendField(std::string& out, const char* name, int64_t v) {
  out += '"';
  out += name;
  out += "\":";
  out += std::to_string(v);
  out += ',';
}

void AppendField(std::string& out, const char* name, bool v) {
  out += '"';
  out += name;
  out += "\":";
  out += v ? "true" : "false";
  out += ',';
}

// Replaces the comma after the last field of an object or list with its closing bracket.
void Close(std::string& out, char bracket) {
  // After a field, {"id":1, becomes {"id":1}; an empty list ends in its opening bracket, so the
  // closing one is added to give []. The string must not be empty.
  if (out.back() == ',')
    out.back() = bracket;
  else
    out += bracket;
}

// A null pointer is written as 0, for a ship's target and a fire's owner alike.
int64_t IdOf(const Ship* s) {
  return s != nullptr ? s->Id : 0;
}

}  // namespace

std::string TraceLine(int64_t tick, const World& w) {
  std::string out = "{\"tick\":" + std::to_string(tick) + ",\"ships\":[";
  for (const auto& s : w.Ships) {
    out += '{';
    // The int64_t braces pick the overload: a narrower integer would convert equally well to
    // double, int64_t or bool, and the call would be ambiguous.
    AppendField(out, "id", int64_t{s->Id});
    AppendField(out, "x", s->X);
    AppendField(out, "y", s->Y);
    AppendField(out, "tx", int64_t{s->TargetX});
    AppendField(out, "ty", int64_t{s->TargetY});
    AppendField(out, "heading", s->Heading);
    AppendField(out, "course", s->Course);
    AppendField(out, "speed", s->Speed);
    AppendField(out, "avg", s->AvgSpeed);
    AppendField(out, "clock", int64_t{s->Clock});
    AppendField(out, "level", int64_t{s->Level});
    AppendField(out, "kills", int64_t{s->Kills});
    AppendField(out, "shield", int64_t{s->Shield});
    AppendField(out, "target", IdOf(s->Target));
    AppendField(out, "evading", s->Evading);
    AppendField(out, "wrecked", s->Wrecked);
    Close(out, '}');
    out += ',';
  }
  Close(out, ']');
  out += ",\"fires\":[";
  for (const auto& f : w.Fires) {
    out += '{';
    AppendField(out, "x", f->X);
    AppendField(out, "y", f->Y);
    AppendField(out, "angle", f->Angle);
    AppendField(out, "life", int64_t{f->Life});
    AppendField(out, "owner", IdOf(f->Owner));
    AppendField(out, "color", int64_t{f->Color});
    Close(out, '}');
    out += ',';
  }
  Close(out, ']');
  out += ",\"explosions\":[";
  for (const auto& e : w.Explosions) {
    out += '{';
    AppendField(out, "x", int64_t{e->X});
    AppendField(out, "y", int64_t{e->Y});
    AppendField(out, "timer", int64_t{e->Timer});
    Close(out, '}');
    out += ',';
  }
  Close(out, ']');
  out += '}';
  return out;
}

}  // namespace norvello
