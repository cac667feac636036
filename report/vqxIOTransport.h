#pragma once
// Transports move a template or a prepared report to and from a destination. The report
// asks a transport for a stream, reads or writes it, and hands it back; the plain file
// transport maps names to files below a base path.

#include <memory>
#include <string>

namespace vqx {

class Stream;

enum class TvqxFilterAccess { faRead, faWrite };

class TvqxCustomIOTransport {
public:
  virtual ~TvqxCustomIOTransport();

  TvqxFilterAccess FilterAccess = TvqxFilterAccess::faRead;
  std::string FileName;
  std::string BasePath;

  virtual bool OpenFilter() { return true; }
  virtual void CloseFilter() {}
  // A stream for `fileName`, or null when there is none.
  virtual std::unique_ptr<Stream> GetStream(const std::string& fileName) = 0;
  // Whether the transport reads or writes the stream itself (the report then does not).
  virtual bool ProcessesStream() const { return false; }
  // Takes the stream back; `complete` tells whether everything was written or read.
  virtual void FreeStream(std::unique_ptr<Stream> stream, bool complete);
};

class TvqxIOTransportFile : public TvqxCustomIOTransport {
public:
  // Reading opens the file read-only; writing goes to a new file beside it that replaces
  // the old one when complete. Missing folders below the base path are created.
  std::unique_ptr<Stream> GetStream(const std::string& fileName) override;
  void FreeStream(std::unique_ptr<Stream> stream, bool complete) override;

  // `fileName` relative to BasePath when it is not absolute.
  std::string MapName(const std::string& fileName) const;
};

}  // namespace vqx
