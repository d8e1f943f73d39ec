/*
 * Times three ways of parsing one generated JSON text: into an untyped tree, into typed rows, and
 * with nlohmann::json. It asserts nothing and only prints the total milliseconds of 50 rounds for
 * each way.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <random>
#include "sdk/data/OstrelJson.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"
#include <nlohmann/json.hpp>
namespace Zorv::Ostrel::Tools {
namespace {
// The member names are also the JSON keys written below, so the two must change together.
struct Row { RT_STRUCT(Row); public: std::string name; std::int32_t score; std::int32_t rank; double time; bool won; std::vector<std::string> words; };
RT_DEFINE_TYPE(Row, "Scratch.Row", "Scratch") { type.Attribute(JsonSerializable{}); RT_FIELD(name); RT_FIELD(score); RT_FIELD(rank); RT_FIELD(time); RT_FIELD(won); RT_FIELD(words);}
TEST(Scratch, Speed) {
  std::string text = "[";
  // A fixed seed repeats the same engine outputs on every run, which keeps timings comparable.
  std::mt19937 r(1);
  for (int i = 0; i < 2000; ++i) { if (i) text += ","; text += "{\"name\":\"player" + std::to_string(r()%1000) + "\",\"score\":" + std::to_string(r()%100000) + ",\"rank\":" + std::to_string(i) + ",\"time\":" + std::to_string((r()%10000)/7.0) + ",\"won\":true,\"words\":[\"abc\",\"defgh\",\"ijkl\",\"mnopqr\"]}"; }
  text += "]";
  auto t0 = std::chrono::steady_clock::now();
  // Summing the sizes uses every result; with 2000 rows per parse, n ends at 3 * 50 * 2000 =
  // 300000.
  size_t n = 0;
  for (int k = 0; k < 50; ++k) n += OstrelJson::Deserialize(text).ArrayValue()->size();
  auto t1 = std::chrono::steady_clock::now();
  for (int k = 0; k < 50; ++k) n += OstrelJson::Deserialize<std::vector<Row>>(text).size();
  auto t2 = std::chrono::steady_clock::now();
  for (int k = 0; k < 50; ++k) n += nlohmann::json::parse(text).size();
  auto t3 = std::chrono::steady_clock::now();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  printf("bytes=%zu tree=%.1f typed=%.1f nlohmann_parse=%.1f n=%zu\n", text.size(), ms(t0,t1), ms(t1,t2), ms(t2,t3), n);
}
}}
