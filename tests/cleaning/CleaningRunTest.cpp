// The cleaning run on SQLite.
#include "CleaningRunCases.h"

namespace ft::test {

FT_INSTANTIATE_SQLITE_ONLY(CleaningRunCase);

} // namespace ft::test
