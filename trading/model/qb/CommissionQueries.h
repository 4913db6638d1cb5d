#pragma once
// The queries a commission launch leaves for the commission report: over the
// daily commission table directly (the button) or through the database's
// procedures (the menu item).
#include "qb/ReportCriteria.h"

namespace qb {

// Fills mSQL, mSQLTotal, mSQLECNFees and mSQLECNFeesTOTAL with selects over
// tblCommissionCalc for the trader and the days (both included); mSQL2 keeps
// what it held.
void FillTableForm(CommissionReportQueries& queries, const QString& trader, QDate startDay,
                   QDate endDay);
// Fills all five slots with the commission procedures.
void FillProcedureForm(CommissionReportQueries& queries, const QString& trader, QDate startDay,
                       QDate endDay);

} // namespace qb
