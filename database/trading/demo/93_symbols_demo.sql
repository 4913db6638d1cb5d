-- Demo rows: thirty invented stocks over every listing (ETFs and preferreds
-- among them), option series of three underlyings, clearing symbol mappings
-- and short-sale permissions of each kind.

insert into tblDailySymbolList (Symbol, SymbolName, SymbolListing, isETF, Preferred) values
    ('ALDR', 'Alder Corp', 'NYSE', 'N', 'N'),
    ('BRKW', 'Brookwise', 'NYSE', 'N', 'N'),
    ('CNDL', 'Candlewick', 'NYSE', 'N', 'N'),
    ('DRFT', 'Driftwood', 'NYSE', 'N', 'N'),
    ('ELMR', 'Elmridge', 'NYSE', 'N', 'N'),
    ('ELMR-A', 'Elmridge A', 'NYSE', 'N', 'Y'),
    ('FRNV', 'Fernvale', 'Nasdaq', 'N', 'N'),
    ('GLNT', 'Glenthorne', 'Nasdaq', 'N', 'N'),
    ('HZLB', 'Hazelbrook', 'Nasdaq', 'N', 'N'),
    ('IVRY', 'Ivory Labs', 'Nasdaq', 'N', 'N'),
    ('JNPR', 'Juniperly', 'Nasdaq', 'N', 'N'),
    ('KSTL', 'Kestrel', 'Nasdaq', 'N', 'N'),
    ('LNTN', 'Lantern', 'AMEX', 'N', 'N'),
    ('MRSH', 'Marshgate', 'AMEX', 'N', 'N'),
    ('MRSH-B', 'Marshgt B', 'AMEX', 'N', 'Y'),
    ('NTHL', 'Northill', 'AMEX', 'N', 'N'),
    ('QBIX', 'QB Index', 'ARCA', 'Y', 'N'),
    ('QBBD', 'QB Bond', 'ARCA', 'Y', 'N'),
    ('QBGL', 'QB Gold', 'ARCA', 'Y', 'N'),
    ('QBSM', 'QB Small', 'ARCA', 'Y', 'N'),
    ('ORCH', 'Orchardly', 'BATS', 'N', 'N'),
    ('PBLE', 'Pebblestn', 'BATS', 'N', 'N'),
    ('QBTC', 'QB Tech', 'BATS', 'Y', 'N'),
    ('RVNS', 'Ravenswood', 'BATS', 'N', 'N'),
    ('SLTM', 'Saltmarsh', 'OTCBB', 'N', 'N'),
    ('TMBR', 'Timberline', 'OTCBB', 'N', 'N'),
    ('UPLD', 'Upland', 'OTCBB', 'N', 'N'),
    ('VLLY', null, 'OTCBB', 'N', 'N'),
    ('WSTR', 'Westerly', 'NYSE', 'N', 'N'),
    ('WSTR-P', 'Westerly P', 'NYSE', 'N', 'Y');

-- Puts and calls of three underlyings over three expirations and strikes.
insert into tblDailyOptionList (OptionSymbol, UnlySymbol, PutCallFlag, ExpirationDate, StrikePrice, ContractSize)
select u.symbol || to_char(e.expiry, 'YYMMDD') || pc.flag || to_char(k.strike * 1000, 'FM00000000'),
       u.symbol, pc.flag, e.expiry, k.strike, 100
  from (values ('ALDR', 1.0), ('FRNV', 2.0), ('QBIX', 4.0)) as u (symbol, scale),
       (values (date '2027-01-15'), (date '2027-02-19'), (date '2027-03-19')) as e (expiry),
       (values ('C'), ('P')) as pc (flag),
       lateral (values (20.0 * u.scale), (22.5 * u.scale), (25.0 * u.scale)) as k (strike);
-- One mini contract.
insert into tblDailyOptionList (OptionSymbol, UnlySymbol, PutCallFlag, ExpirationDate, StrikePrice, ContractSize)
values ('QBIX270115C00080000M', 'QBIX', 'C', date '2027-01-15', 80, 10);

insert into tblDIVOSymbolMapping (TradingSymbol, ClearingSymbol, sysDate, sysuser) values
    ('ELMR-A', 'ELMR PRA', timestamp '2026-11-02 09:15:00', 'ADMIN'),
    ('MRSH-B', 'MRSH PRB', timestamp '2026-11-02 09:16:30', 'ADMIN'),
    ('WSTR-P', 'WSTR PR', timestamp '2026-11-20 14:02:11', 'SUPER'),
    ('QBIX', 'QBIX', timestamp '2026-12-01 08:30:00', 'SUPER'),
    ('VLLY', 'VLLYF', timestamp '2026-12-03 16:45:52', 'ADMIN');

insert into tblShortPermissions (stock, permission) values
    ('ALDR', 'E'), ('BRKW', 'E'), ('QBIX', 'E'),
    ('FRNV', 'A'), ('KSTL', 'A'), ('ORCH', 'A'),
    ('SLTM', 'N'), ('VLLY', 'N'), ('UPLD', 'N');

insert into tblUserShortList (traderid, stock) values
    ('ALICE', 'FRNV'), ('BOB', 'FRNV'), ('CAROL', 'KSTL'),
    ('GRACE', 'ORCH'), ('HEIDI', 'ORCH'), ('ALICE', 'QBIX');
