-- Demo corporate actions: pending splits and symbol changes under each of the
-- four codes, one already approved, and a dividend the console does not list.
insert into tblCorporateActions (ID, Event, Symbol, NewSymbol, Exchange, NewExchange, Factor,
                                 EffectiveDate, Status) values
    (101, 'SPLT', 'LUMQ', '', 'NASDAQ', 'NASDAQ', 2, current_date + 3, 0),
    (102, 'SPLR', 'BRVX', '', 'NYSE', 'NYSE', 0.1, current_date + 5, 0),
    (103, 'SYM', 'HALO', 'HALX', 'NYSE', 'NYSE', 0, current_date + 2, 0),
    (104, 'SYMD', 'TRNQ', 'TRNK', 'NASDAQ', 'NYSE', 0, current_date + 7, 0),
    (105, 'DIV', 'LUMQ', '', 'NASDAQ', 'NASDAQ', 0, current_date + 10, 0),
    (90, 'SPLT', 'OLDX', '', 'NYSE', 'NYSE', 3, current_date - 30, 1);
