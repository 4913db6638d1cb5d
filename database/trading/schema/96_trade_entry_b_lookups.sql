-- Manual and away trades: the executor address and the executing brokers of
-- a trader, and the rights of the trade entry window.

-- The trader's executor host: the left executor's, else the right one's.
create function UA_GetIPAddressForSSL(TraderID varchar(8))
returns table ("ExecutorIP" varchar) language sql stable as $$
    select s.Host from tblUserServers s
     where s.TraderID = UA_GetIPAddressForSSL.TraderID and s.ServerCode in ('EXL', 'EXR')
     order by s.ServerCode collate "C"
     limit 1;
$$;

-- The trader's active executing brokers, in the order they were added.
create function UA_GetTraderBrokers(TraderID varchar(8))
returns table ("Broker" varchar) language sql stable as $$
    select a.ExecutingBroker from tblDoneTradeAcctInfo a
     where a.TraderID = UA_GetTraderBrokers.TraderID and upper(a.Active) = 'Y'
     order by a.RowId;
$$;

select ua2_define_privilege('Trade Entry', 'frmAddTrade', array[
    'Frame1', 'Frame2', 'Frame3', 'optCurrentDB', 'optBackupDB']);
