-- What the console's role (qb_console) may do here: read and write the
-- tables and run the procedures of its screens, except that
--   - the audit trail only grows: its records are read and added, never
--     changed or removed;
--   - the password hashes stay inside the database: they are set and checked
--     only by the procedures that run with the rights of their owner, and
--     none of those returns a hash.
select qb_grant_console();

revoke update, delete, truncate on tblAudit from qb_console;

revoke all on UA_AdminPassword, tblTraderPassword, tblGateway from qb_console;
grant select (MasterId) on tblGateway to qb_console;

revoke execute on function ua_check_admin_password(text, text),
                           ua_set_admin_password(text, text, integer, integer),
                           ua_store_trader_password(text, text, smallint),
                           ua_trader_password_matches(text, text),
                           usp_UPDPasswordTrader(varchar, varchar, smallint),
                           UA_Gateway_CreateNewGateway(varchar, varchar)
    from public, qb_console;
grant execute on function ua_check_admin_password(text, text),
                          ua_set_admin_password(text, text, integer, integer),
                          ua_store_trader_password(text, text, smallint),
                          usp_UPDPasswordTrader(varchar, varchar, smallint),
                          UA_Gateway_CreateNewGateway(varchar, varchar)
    to qb_console;
