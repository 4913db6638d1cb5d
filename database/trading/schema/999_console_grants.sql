-- What the console's role (qb_console) may do here: read the tables, write
-- only what the console writes, and run the procedures of its screens, so
--   - the audit trail only grows: its records are read, and added only
--     through usp_INStblAudit, never changed or removed; the audit codes
--     that name them are read only;
--   - the password rules and the lock-out (UA_PasswordPolicy) are read only;
--   - the password hashes stay inside the database: they are set and checked
--     only by the procedures that run with the rights of their owner, and
--     none of those returns a hash.
select qb_grant_console();

-- The writes the console makes here, through its SQL texts and the
-- procedures it runs with its own rights (taking a row's lock is a write).
grant insert, update, delete
    on CommonData, Configuration, tblCommRates, tblContacts, tblDailyOptionList,
       tblDailySymbolList, tblDIVOSymbolMapping, tblDoneTradeAcctInfo, tblFirmAdjustments,
       tblMultiAccount, tblOpenPositions, tblShortPermissions, tblTraderMarketClass,
       UA2_UserObject, upload.tblAdminRebates
    to qb_console;
grant insert, update
    on tblAddress70A, tblAllowedPlatform, tblAllowRemote, tblAllTraders, tblBrokerageAccount,
       tblExecutions, tblFutRequirement, tblFutTraders, tblRUXAUserConfig, tblTraderCommission,
       tblTraderContact, tblTraderThreshold, tblUser
    to qb_console;
grant insert, delete
    on tblConfigKeys, tblConfigurationArchive, tblFutTraderProducts, tblGatewayServerMap,
       tblGatewayTraderMap, tblOfficePrivilege, tblOrderRoutingRule, tblUserShortList
    to qb_console;
grant insert on tblAdjustFees, tblCommissionDiscount, tblIPO, tblOffices, tblStockSplitHistory
    to qb_console;
grant update on tblFrontEndSessions to qb_console;
grant delete on tblAdministrator to qb_console;

revoke all on UA_AdminPassword, tblTraderPassword, tblGateway, UA_ActingToken, UA_ActingCheck
    from qb_console;
grant select (MasterId) on tblGateway to qb_console;

-- The procedures of the console that run with their owner's rights: each
-- checks its own rules before it touches what the role may not. The helpers
-- they call (ua_check_admin_password, ua_set_admin_password,
-- ua_store_trader_password, and those that find the acting administrator,
-- check his rights and record the changes: ua_acting_admin,
-- ua_require_right, ua_admin_audit, ...) are no one else's to run.
grant execute on function usp_INStblAudit,
                          usp_GetPasswordAdmin,
                          usp_UPDPasswordAdmin,
                          UA_EndActing,
                          usp_UPDPasswordTrader,
                          UAD_INStblAdministrator_V4,
                          UAD_UPDtblAdministrator_V3,
                          usp_UpdateTraderInfo_V4,
                          UA_Gateway_CreateNewGateway
    to qb_console;

-- The contacts' web passwords are encrypted and read back by procedures that
-- run with the caller's rights.
grant execute on function pgp_sym_encrypt(text, text), pgp_sym_decrypt(bytea, text)
    to qb_console;

-- The trading servers' check of a trader's password, and the schema's own
-- loading, are not the console's.
revoke execute on function ua_trader_password_matches, ua2_define_privilege from qb_console;
