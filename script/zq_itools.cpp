/*
 * Keeps one process-wide table of languages, each a name with its grammar text and a compiled form
 * filled in on request. Registering, reading and compiling all take the same mutex, and results
 * leave as copies or shared pointers, so no caller keeps a reference into the table. A name must
 * be registered before its text or grammar is asked for.
 */
#include "script/zq_itools.h"

#include <mutex>
#include <vector>

#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"
#include "script/zq_igrammar.h"

namespace vqx {

namespace {

struct Language {
  std::string Name;
  std::string Grammar;
  std::shared_ptr<const TzqGrammar> Compiled;
};

// Written at start-up; the lock covers the compiled grammars filled in on first use, which
// may happen on any thread that compiles a script.
struct Registry {
  std::mutex Lock;
  std::vector<Language> Languages;

  // The pointer leads into the vector, so it holds only until the next push_back; callers must
  // have the lock.
  Language* Find(std::string_view name) {
    for (Language& l : Languages)
      if (SameText(l.Name, name)) return &l;
    return nullptr;
  }
  Language& Get(std::string_view name) {
    Language* l = Find(name);
    if (!l) throw EzqError(zqFormat(SLangNotFound, name));
    return *l;
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void zqRegisterLanguage(std::string_view name, std::string_view grammar) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.Lock);
  if (Language* l = r.Find(name)) {
    l->Grammar = grammar;
    // The next zqGetGrammar compiles the new text, while holders of the old shared pointer keep
    // the old grammar.
    l->Compiled.reset();
    return;
  }
  r.Languages.push_back({std::string(name), std::string(grammar), nullptr});
}

std::string zqGetLanguage(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.Lock);
  return r.Get(name).Grammar;
}

void zqGetLanguageList(StringList& list) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.Lock);
  list.Clear();
  for (const Language& l : r.Languages)
    if (l.Name.empty() || l.Name[0] != '@') list.Add(l.Name);
}

std::shared_ptr<const TzqGrammar> zqGetGrammar(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.Lock);
  Language& l = r.Get(name);
  // Compiling under the lock gives two threads that ask at once the same object. If it throws,
  // Compiled stays null and the next call tries again.
  if (!l.Compiled) l.Compiled = TzqGrammar::Compile(l.Grammar);
  return l.Compiled;
}

}  // namespace vqx
