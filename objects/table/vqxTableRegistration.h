#pragma once
// Makes the table known: the table, its columns, rows and cells.

namespace vqx {

void vqxRegisterTableObjects();

}  // namespace vqx
