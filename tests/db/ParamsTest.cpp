/*
 * Checks how named parameters get from an SQL text to typed values. TParams scans the text for
 * ":name" markers, can rewrite them to "?", and keeps a list of parameters that is matched to a
 * new text by name, so values survive a change of the SQL. TParam then holds a value and a data
 * type, and combines the two only when the typed value is asked for.
 */
#include <gtest/gtest.h>

#include "db/vqxDataSet.h"
#include "db/vqxParams.h"

namespace vqx {
namespace {

// The markers, and the text with each replaced by a positional "?" for drivers that bind by
// position; the rest of the text stays as it is.
TEST(Params, ParseFindsMarkersOutsideQuotesAndComments) {
  struct Case {
    std::string Sql;
    std::vector<std::string> Names;
    std::string Positional;
  };
  // Names keep their spelling and repeat as often as they occur, since a driver that binds by
  // position needs one entry per "?". A colon after a letter (a:b) or doubled (a::int) starts no
  // marker, and an open quote runs to the end of the text.
  const Case cases[] = {
      {"select * from t where a = :a and b = :B", {"a", "B"}, "select * from t where a = ? and b = ?"},
      {"select ':no', \":no\", [:no], `:no` from t where x=:yes", {"yes"},
       "select ':no', \":no\", [:no], `:no` from t where x=?"},
      {"select 'it''s :no' from t where x = :x -- :comment\n and y = :y", {"x", "y"},
       "select 'it''s :no' from t where x = ? -- :comment\n and y = ?"},
      {"select /* :hidden */ a::int, :p1 from t", {"p1"}, "select /* :hidden */ a::int, ? from t"},
      {"where a = :a or b = :a", {"a", "a"}, "where a = ? or b = ?"},
      {"select 'unterminated :no", {}, "select 'unterminated :no"},
      {"select a:b from t", {}, "select a:b from t"},
      {":first,:second_2", {"first", "second_2"}, "?,?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TParams::ParseSQL(c.Sql), c.Names) << c.Sql;
    std::vector<std::string> names;
    EXPECT_EQ(TParams::PositionalSQL(c.Sql, names), c.Positional);
    EXPECT_EQ(names, c.Names) << c.Sql;
  }
}

// ":A" and ":a" are one parameter, so the first text gives two. The second text sets a new order,
// b, d, a: b and a bring their values along, and d starts unbound and null.
TEST(Params, UpdateKeepsValuesByNameAndListsEachNameOnce) {
  TParams params;
  params.UpdateFromSQL("select * from t where a = :A and b = :b and c = :a");
  ASSERT_EQ(params.Count(), 2u);
  params.ParamByName("a").SetAsInteger(5);
  params.ParamByName("B").SetText("x");
  params.UpdateFromSQL("select * from t where b = :b and d = :d and a = :a");
  ASSERT_EQ(params.Count(), 3u);
  EXPECT_EQ(params[0].Name(), "b");
  EXPECT_EQ(params[0].Text(), "x");
  EXPECT_FALSE(params[1].Bound());
  EXPECT_TRUE(params[1].IsNull());
  EXPECT_EQ(params[2].AsInteger(), 5);
  EXPECT_EQ(params[2].DataType(), ftInteger);
  EXPECT_THROW(params.ParamByName("zz"), EDatabaseError);
  // with create every marker makes a parameter, duplicates included
  EXPECT_EQ(params.ParseSQL("x = :q or y = :q", true).size(), 2u);
  // The two q entries replaced the three parameters from before.
  EXPECT_EQ(params.Count(), 2u);
}

TEST(Params, TypedValueFollowsTheDataType) {
  TParam p("p", ftInteger);
  p.SetText(" 42 ");
  EXPECT_EQ(p.TypedValue(), Variant(std::int64_t{42}));
  p.SetDataType(ftFloat);
  p.SetText("2.5");
  EXPECT_EQ(p.TypedValue(), Variant(2.5));
  p.SetDataType(ftDate);
  p.SetText("2024-02-29");
  EXPECT_EQ(p.TypedValue().Kind(), VarKind::DateTime);
  // Text that doesn't fit the type is handed on unchanged as text rather than lost or raised as an
  // error. Clear, below, drops the value and keeps the type.
  p.SetDataType(ftInteger);
  p.SetText("not a number");
  EXPECT_EQ(p.TypedValue(), Variant("not a number"));
  p.Clear();
  EXPECT_TRUE(p.TypedValue().IsNull());
  EXPECT_EQ(p.DataType(), ftInteger);
}

}  // namespace
}  // namespace vqx
