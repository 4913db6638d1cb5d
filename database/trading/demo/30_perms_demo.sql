-- Demo logins (passwords are stored hashed; the clear texts are the demo's):
--   ADMIN / Demo#2026   every privilege
--   SUPER / Super#2026  trader accounts, buying power, trades and reports
select ua_set_admin_password('ADMIN', 'Demo#2026', 1, 0);
select ua_set_admin_password('SUPER', 'Super#2026', 1, 0);

insert into UA2_UserObject (UserID, ObjectID, Rights)
select distinct a.login, po.ObjectID, 'F'
  from (values ('ADMIN', null::varchar),
               ('SUPER', 'Trader Accounts'), ('SUPER', 'Buying Power'), ('SUPER', 'Trades and Reports')) as a (login, privilege)
  join UA2_PrivilegeObject po on a.privilege is null or po.Privilege = a.privilege
on conflict do nothing;
