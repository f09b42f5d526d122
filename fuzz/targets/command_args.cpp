// The argument reader of a command table, with the argument types commands declare. Whatever the
// payload (JSON, or raw bytes when it is not JSON), every call ends in exactly one reply: the body's
// value when every argument read, else an error that names the first argument that did not.
#include <array>
#include <boost/json/serialize.hpp>
#include <cstdint>
#include <optional>

#include "fuzz_check.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/plugins/command.hpp"

namespace bj = boost::json;

namespace {

// Built on the first call and kept for the whole run, so every input meets the same four commands.
// Each body echoes what it was given, which lets a reply be compared with its payload.
halyx::CommandTable& table() {
  using halyx::Call;
  using halyx::Outcome;
  static halyx::CommandTable t({
      halyx::command(
          "mixed", {"label", "count", "names", "flag", "ratio", "value"},
          [](const Call&, std::optional<std::string> label, std::uint32_t count, std::vector<std::string> names,
             bool flag, std::optional<double> ratio, bj::value value) -> Outcome {
            // An absent `label` or `ratio` is answered as null rather than left out, so
            // check_mixed can look up all six members without testing for them.
            return bj::value(bj::object{{"label", label ? bj::value(*label) : bj::value(nullptr)},
                                        {"count", count},
                                        {"names", bj::value_from(names)},
                                        {"flag", flag},
                                        {"ratio", ratio ? bj::value(*ratio) : bj::value(nullptr)},
                                        {"value", value}});
          },
          halyx::RunOn::Caller),
      halyx::command(
          "numbers", {"position", "id", "offset"},
          [](const Call&, std::array<double, 2> position, std::optional<std::uint64_t> id,
             std::int32_t offset) -> Outcome {
            return bj::value(bj::array{position[0], position[1], id ? bj::value(*id) : bj::value(nullptr), offset});
          },
          halyx::RunOn::Caller),
      halyx::command(
          "stream", {"onEvent"},
          [](const Call&, halyx::ChannelArg channel) -> Outcome { return bj::value(channel != nullptr); },
          halyx::RunOn::Caller),
      halyx::command("raw", {"body"},
                     [](const Call&, halyx::RawBody body) -> Outcome {
                       // Answers true when the payload came in as bytes, which here means the
                       // input did not parse as JSON.
                       return bj::value(std::holds_alternative<halyx::bridge::Bytes>(body.payload));
                     },
                     halyx::RunOn::Caller),
  });
  return t;
}

halyx::Services& services() {
  static halyx::Services app(halyx::Context{});
  return app;
}

// Repeats the names and keys declared in table(), and the two must change together: a name missing
// there fails the lookup, and a key missing here fails the error check. Shorter lists are padded
// with empty strings, which that check skips.
constexpr std::array<std::pair<std::string_view, std::array<std::string_view, 6>>, 4> kCommands{{
    {"mixed", {"label", "count", "names", "flag", "ratio", "value"}},
    {"numbers", {"position", "id", "offset", "", "", ""}},
    {"stream", {"onEvent", "", "", "", "", ""}},
    {"raw", {"body", "", "", "", "", ""}},
}};

// What the body of "mixed" received is what the payload held, exactly: no number wrapped or
// rounded, no text changed, absent optional values as null.
void check_mixed(const halyx::bridge::Payload& payload, const bj::value& answered) {
  FUZZ_CHECK(std::holds_alternative<bj::value>(payload));
  const bj::value& sent = std::get<bj::value>(payload);
  FUZZ_CHECK(sent.is_object());
  const bj::object& in = sent.get_object();
  const bj::object& out = answered.get_object();
  // A key missing from the payload must be answered with null; one that is present must come back
  // equal.
  auto same_or_null = [&](std::string_view key) {
    const bj::value* v = in.if_contains(key);
    return v ? *v == out.at(key) || (v->is_null() && out.at(key).is_null()) : out.at(key).is_null();
  };
  FUZZ_CHECK(same_or_null("label"));
  // Compared as doubles, so the number kind the parser chose does not matter, and every 32-bit
  // value is exact. A sent 4294967297 wrapped to 1 would fail here.
  FUZZ_CHECK(in.at("count").to_number<double>() == out.at("count").to_number<double>());
  FUZZ_CHECK(out.at("count").to_number<std::uint64_t>() <= 0xFFFFFFFFu);
  FUZZ_CHECK(in.at("names") == out.at("names"));
  FUZZ_CHECK(in.at("flag") == out.at("flag"));
  if (const bj::value* ratio = in.if_contains("ratio"); ratio && !ratio->is_null()) {
    // as_double() takes only the double kind, so a ratio sent as 1 has to be answered in a form
    // that parses as a double, such as 1E0.
    FUZZ_CHECK(ratio->to_number<double>() == out.at("ratio").as_double());
  } else {
    FUZZ_CHECK(out.at("ratio").is_null());
  }
  FUZZ_CHECK(in.at("value") == out.at("value"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz_text(data, size);
  halyx::bridge::Payload payload;
  if (auto v = halyx::json::parse(text)) payload = std::move(*v);
  else payload = halyx::bridge::Bytes(data, data + size);

  for (const auto& [name, keys] : kCommands) {
    // Declared outside the inner block because the reply callback holds a reference to it. The
    // block drops the local `reply` and `call` before the replies are counted, and nothing waits,
    // so a command must have answered by then.
    std::vector<halyx::bridge::Reply> replies;
    {
      auto reply = std::make_shared<halyx::bridge::ReplyPath>(
          std::string(name), [&replies](halyx::bridge::Reply r) { replies.push_back(std::move(r)); });
      // `payload` is passed without a move: the later commands and check_mixed still read it.
      halyx::Call call{{std::string(name), "main", "main", 1, payload, {}, reply, {}}, services()};
      const halyx::CommandSpec* spec = table().find(name);
      FUZZ_CHECK(spec != nullptr);
      spec->run(call);
    }
    FUZZ_CHECK(replies.size() == 1);
    const auto& r = replies.front();
    if (r.kind == halyx::bridge::Reply::Kind::Error) {
      FUZZ_CHECK(r.error.is_string());
      const std::string_view message = r.error.get_string();
      // Any key of the command is accepted, as in "invalid args `count` for command `mixed`: ";
      // which argument failed is not compared.
      bool names_a_key = false;
      for (auto key : keys) {
        if (!key.empty() && message.starts_with("invalid args `" + std::string(key) + "` for command `" +
                                                std::string(name) + "`: "))
          names_a_key = true;
      }
      FUZZ_CHECK(names_a_key);
    } else {
      FUZZ_CHECK(r.kind == halyx::bridge::Reply::Kind::Json);
      auto answered = halyx::json::parse(r.json);
      FUZZ_CHECK(answered.has_value());
      // Only "mixed" has its values compared; for the others it is enough that the reply parses as
      // JSON.
      if (name == "mixed") check_mixed(payload, *answered);
    }
  }
  return 0;
}
