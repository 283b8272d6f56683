// A visitor that deals only in plain values (as the SQL row mapping does) overrides just
// those: the rest of a record is passed over and left as it was, never visited by mistake.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Node.h"

namespace ib {
namespace {

enum class Kind { SMALL = 0, LARGE = 3 };
IB_ENUM_NAMES(Kind, {0, "SMALL"}, {3, "LARGE"})

struct Inner {
  int depth = 4;
  void Fields(FieldVisitor& v) { v.Field("depth", depth); }
};

// A record with one field of every kind the visitor knows.
struct Record {
  bool on = false;
  int count = 1;
  float rate = 0.5f;
  double total = 2.0;
  std::string label = "a";
  Kind kind = Kind::SMALL;
  glm::vec2 size{1.0f, 2.0f};
  glm::vec3 at{3.0f, 4.0f, 5.0f};
  glm::vec4 colour{0.1f, 0.2f, 0.3f, 0.4f};
  glm::quat turn{0.0f, 1.0f, 0.0f, 0.0f};
  Ref<Node> target;
  TemplateRef shot{"Arrow"};
  Inner inner;
  std::vector<int> list{7, 8};
  std::vector<Inner> records{Inner{}};

  void Fields(FieldVisitor& v) {
    v.Field("on", on);
    v.Field("size", size);
    v.Field("count", count);
    v.Field("at", at);
    v.Field("rate", rate);
    v.Field("colour", colour);
    v.Field("total", total);
    v.Field("turn", turn);
    v.Field("target", target);
    v.Field("shot", shot);
    v.Field("inner", inner);
    v.Field("list", list);
    v.Field("records", records);
    v.Field("label", label);
    v.Field("kind", kind);
  }
};

// Writes a fixed value into every plain field and notes the names it was shown.
class PlainWriter final : public FieldVisitor {
 public:
  bool IsLoading() const override { return true; }
  void Visit(const char* name, bool& v) override { Put(name, v, true); }
  void Visit(const char* name, int& v) override { Put(name, v, 40); }
  void Visit(const char* name, float& v) override { Put(name, v, 4.5f); }
  void Visit(const char* name, double& v) override { Put(name, v, 9.25); }
  void Visit(const char* name, std::string& v) override { Put(name, v, std::string("written")); }
  void VisitEnum(const char* name, int& v, EnumTable) override { Put(name, v, 3); }
  std::vector<std::string> names;

 private:
  template <class T>
  void Put(const char* name, T& field, T value) {
    names.emplace_back(name ? name : "<element>");
    field = value;
  }
};

TEST(FieldVisitorTest, PlainValueVisitorSeesOnlyPlainFieldsAndLeavesTheRestAlone) {
  Record r;
  PlainWriter w;
  r.Fields(w);

  EXPECT_EQ(w.names, (std::vector<std::string>{"on", "count", "rate", "total", "label", "kind"}));
  EXPECT_TRUE(r.on);
  EXPECT_EQ(r.count, 40);
  EXPECT_FLOAT_EQ(r.rate, 4.5f);
  EXPECT_DOUBLE_EQ(r.total, 9.25);
  EXPECT_EQ(r.label, "written");
  EXPECT_EQ(r.kind, Kind::LARGE);

  // Passed over: kept exactly as they were, even by a loading visitor.
  EXPECT_EQ(r.size, glm::vec2(1.0f, 2.0f));
  EXPECT_EQ(r.at, glm::vec3(3.0f, 4.0f, 5.0f));
  EXPECT_EQ(r.colour, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(r.turn, glm::quat(0.0f, 1.0f, 0.0f, 0.0f));
  EXPECT_FALSE(r.target);
  EXPECT_EQ(r.shot.name, "Arrow");
  // Records and lists are skipped whole: nothing inside is visited, no list is resized.
  EXPECT_EQ(r.inner.depth, 4);
  EXPECT_EQ(r.list, (std::vector<int>{7, 8}));
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].depth, 4);
}

}  // namespace
}  // namespace ib
