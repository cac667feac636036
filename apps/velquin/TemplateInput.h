#pragma once
// What the template commands share: the password options, reading a template with no
// prompts, feeding the template's data sets from files the user names, setting report
// variables, and printing a report's errors.

#include <string>

namespace vqx {
class StringList;
class TvqxReport;
}  // namespace vqx

namespace velquin {

struct Arguments;

// The password from --password-file FILE or --password TEXT (at most one of them), else from
// VELQUIN_PASSWORD, else none. False after printing why the options do not fit.
bool ReadPassword(const Arguments& parsed, std::string& password);

// Reads the template `file`; the errors of the load stay in the report. Raises with the file
// named when it cannot be read at all.
void LoadTemplate(vqx::TvqxReport& report, const std::string& file, const std::string& password);
// The classes templates may hold: report objects, the object families, data sets and database
// components (SQLite and Qt SQL's drivers).
void RegisterTemplateClasses();

void PrintErrors(const std::string& file, const vqx::StringList& errors);

// NAME=FILE.dbf, NAME=FILE.csv or NAME=FILE.sqlite3:SELECT ...: the data set NAME of the
// template reads FILE instead (every reference that names it follows), or a new data set of
// that name does. FILE is a name the user typed: it resolves against the current folder and
// is not bound by the template's rules. `csvTypes` gives the types of CSV columns that are not
// to be guessed.
void FeedData(vqx::TvqxReport& report, const std::string& spec, const std::string& csvTypes);

// FeedData for every --data of `args` (with --csv-types), into the template `file`; then warns
// of each data band and page that names a data set that does not exist. 0 done; 2 (after
// saying so, with the names the template uses) when the template uses no data set NAME, unless
// `anyName` (the user's own expression may use any).
int FeedRunData(const Arguments& args, vqx::TvqxReport& report, const std::string& file, bool anyName = false);

// NAME=EXPR: the report variable NAME (added when missing) holds the expression EXPR.
void SetVariable(vqx::TvqxReport& report, const std::string& spec);

}  // namespace velquin
