// The reader of what pages send: a text it accepts is written out and read again to the same value
// (exact in, exact out: numbers included); a refusal is a text, never a crash.
#include <boost/json/serialize.hpp>
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/core/json_parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto v = halyx::json::parse(fuzz_text(data, size));
  if (!v) {
    FUZZ_CHECK(!v.error().empty());
    return 0;
  }
  const std::string written = boost::json::serialize(*v);
  auto again = halyx::json::parse(written);
  FUZZ_CHECK(again && *again == *v);
  FUZZ_CHECK(boost::json::serialize(*again) == written);
  return 0;
}
