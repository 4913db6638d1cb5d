#pragma once
#include <cstdint>

namespace qb {

// Codes of the audit records; their names for the audit viewer live in the
// database (UAD_GetAuditCode).
enum AuditCode : int32_t {
    AuditLogoff = 1,
    AuditTradeBreakCancel = 2,
    AuditTradeMove = 3,
    AuditTradeAdd = 4,
    AuditAdminAdd = 5,
    AuditAdminModify = 6,
    AuditTraderConfig = 8,
    AuditTraderCreate = 9,
    AuditTraderChange = 10,
    AuditMessaging = 12,
    AuditOfficeAdd = 14,
    AuditAdminDelete = 15,
    AuditChargesChange = 16,
    AuditServerSettings = 21,
    AuditFuturesProduct = 22,
    AuditIPOAdd = 30,
    AuditLogin = 92,
    AuditSymbolAdd = 93,
    AuditSymbolModify = 94,
    AuditSymbolDelete = 95,
    AuditCorporateAction = 96,
};

} // namespace qb
