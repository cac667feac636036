#pragma once
// Rows of a data set as tab-separated text with a header line of field names: what the
// `velquin data` command prints so users can check what a report will see. Nulls are empty,
// dates ISO text, tabs, line breaks and backslashes in values escaped (\t \n \r \\), and
// binary blobs shown by their size.

#include <functional>
#include <string>
#include <string_view>

namespace vqx {

class TDataSet;
class TField;

std::string FieldAsDumpText(const TField& field);
// Opens the data set if needed and hands the text to `write` in pieces of whole lines (with
// their line breaks), so that a large data set is written in few calls.
void DumpDataSet(TDataSet& dataSet, const std::function<void(std::string_view)>& write);

}  // namespace vqx
