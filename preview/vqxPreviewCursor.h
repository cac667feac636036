#pragma once
// The cursor a report object asks for (its Cursor code, as templates store it) as the
// platform's cursor shape.

#include <QCursor>

namespace vqx {

QCursor vqxCursorShape(int code);

}  // namespace vqx
