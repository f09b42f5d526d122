// Quorvane: the product's web application in a native window.
#include "halyx/app/builder.hpp"
#include "quorvane/app_context.hpp"
#include "quorvane/build_config.hpp"

#ifdef QUORVANE_TRUST_TEST_CERTIFICATE
extern const unsigned char quorvane_test_certificate[];
extern const std::size_t quorvane_test_certificate_size;
#endif

int main(int argc, char** argv) {
  halyx::Builder builder;
  builder.setup([](const halyx::AppHandle&) -> halyx::Status { return {}; });
#ifdef QUORVANE_TRUST_TEST_CERTIFICATE
  // Test and demo builds only: the local server's certificate, trusted for its host alone.
  builder.trust_test_certificate(
      std::string(reinterpret_cast<const char*>(quorvane_test_certificate), quorvane_test_certificate_size),
      quorvane::kWebAddressHost);
#endif
  builder.run(quorvane::generate_context, argc, argv);
}
