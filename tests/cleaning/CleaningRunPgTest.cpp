// The cleaning run on PostgreSQL, through Qt's driver and through ODBC.
#include "CleaningRunCases.h"

namespace ft::test {

FT_INSTANTIATE_POSTGRES_ENGINES(CleaningRunCase);

} // namespace ft::test
