#pragma once

#include "Model/Clock.h"

#include <string>

namespace lumera {

class SQLiteDatabase;

// The schema steps one by one; LibrarySchema::migrations lists them in order.
namespace LibrarySchemaSteps {

void step1(SQLiteDatabase& db);
void step2(SQLiteDatabase& db);
void step3(SQLiteDatabase& db);
void step4(SQLiteDatabase& db);
void step5(SQLiteDatabase& db);
void step6(SQLiteDatabase& db);
void step7(SQLiteDatabase& db);
void step8(SQLiteDatabase& db);
void step9(SQLiteDatabase& db);
void step10(SQLiteDatabase& db);
void step11(SQLiteDatabase& db);
void step12(SQLiteDatabase& db);
void step13(SQLiteDatabase& db);
void step14(SQLiteDatabase& db);
void step15(SQLiteDatabase& db);
void step16(SQLiteDatabase& db);
void step17(SQLiteDatabase& db);
void step18(SQLiteDatabase& db);
void step19(SQLiteDatabase& db);
void step20(SQLiteDatabase& db);
void step21(SQLiteDatabase& db);
void step22(SQLiteDatabase& db);
void step23(SQLiteDatabase& db, const Clock& now);
void step24(SQLiteDatabase& db);
void step25(SQLiteDatabase& db);
void step26(SQLiteDatabase& db);
void step27(SQLiteDatabase& db);
void step28(SQLiteDatabase& db);
void step29(SQLiteDatabase& db);
void step30(SQLiteDatabase& db);
void step31(SQLiteDatabase& db);

// What the steps make of a new file, made at once from the statements the build took from
// them (LibrarySchema::made).
void current(SQLiteDatabase& db);

// Shared by steps 7 and 17: turns on FTS5 secure-delete where the SQLite in use has it.
void secureDelete(SQLiteDatabase& db);
// The one-row consent tables of steps 12, 19 and 20.
void createConsent(SQLiteDatabase& db, const std::string& table);

} // namespace LibrarySchemaSteps

} // namespace lumera
