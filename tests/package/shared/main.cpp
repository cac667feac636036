// Uses the shared libraries across their boundary: classes and their virtual calls, an error
// thrown inside a library and caught here by its type, a dynamic_cast on a library's object.
#include <cstdio>
#include <string>

#include "db/vqxMemTable.h"

int main() {
  vqx::TMemTable table;
  table.AddField("name", vqx::ftString, 20);
  table.AddField("qty", vqx::ftInteger);
  table.AppendRecord({vqx::Variant("apple"), vqx::Variant(3)});
  table.AppendRecord({vqx::Variant("pear"), vqx::Variant(10)});
  table.Open();
  int total = 0;
  for (table.First(); !table.Eof(); table.Next()) total += table.FieldByName("qty").Value().ToInt();
  std::string caught;
  try {
    table.FieldByName("missing");
  } catch (const vqx::EDatabaseError& e) {
    caught = e.what();
  }
  vqx::TComponent* component = &table;
  const bool isDataSet = dynamic_cast<vqx::TDataSet*>(component) != nullptr;
  std::printf("total %d, data set %s, error: %s\n", total, isDataSet ? "yes" : "no", caught.c_str());
  return total == 13 && isDataSet && !caught.empty() ? 0 : 1;
}
