-- Clearing trade activity of ALICE today (the Reports window's default
-- times: 3:00 AM to 8:00 PM): records with blank columns (no settlement day,
-- no contra broker, no comment), a cancel, one before 3:00 AM and one a week
-- back; BOB's and ZED's records of today.
insert into clearing.tblADPTradeActivity (
    TraderID, AccountCode, AccountType, TagNumber, Symbol, SecurityType, SecuritySubType,
    WhenIssueIndicator, ProcessingDate, TradeDate, SettlementDate, QTY, price,
    BuySellDebitCredit, CancelCode, ExchangeCodeMarket, CommissionAmount, SECFees,
    ContraBrokerCode, FirstDescriptionLine, SecondDescriptionLine, ThirdDescriptionLine,
    FourthDescriptionLine, FifthDescriptionLine, SixDescriptionLine, SeventhDescriptionLine,
    ExecutionTime, ExecutionHourMinute, UserCommentField)
values
    ('ALICE', '3QB00101', '1', 'A10001', 'MSFT', 'E', 'C', 'N', current_date, current_date,
     current_date + 1, 1500, 412.35, 'B', null, 'Q', 15, 0.02, 'SLTN', 'MICROSOFT CORP',
     'COM', 'UNSOLICITED', null, null, null, null,
     current_date + time '09:31:12', '0931', null),
    ('ALICE', '3QB00101', '1', 'A10002', 'MSFT', 'E', 'C', 'N', current_date, current_date,
     null, 200, 415.1, 'S', null, 'Q', 2, 0.01, null, 'MICROSOFT CORP', 'COM', null, null,
     null, null, null, current_date + time '11:02:40', '1102', 'SETTLEMENT PENDING'),
    ('ALICE', '3QB00101', '1', 'A10003', 'IBM', 'E', 'C', 'N', current_date, current_date,
     current_date + 1, 100, 221.06, 'B', 'X', 'N', 1, 0.01, 'HBRX', 'INTL BUSINESS MACHINES',
     'COM', null, null, null, null, 'CANCELLED', current_date + time '14:45:00', '1445',
     'BUSTED BY DESK'),
    ('ALICE', '3QB00101', '1', 'A10004', 'QQQ', 'E', 'F', 'N', current_date, current_date,
     current_date + 1, 50, 480.125, 'B', null, 'P', 0.5, 0, 'ARCA', 'INVESCO QQQ TRUST', 'ETF',
     null, null, null, null, null, current_date + time '02:10:00', '0210', 'BEFORE THE OPEN'),
    ('ALICE', '3QB00101', '1', 'A09001', 'MSFT', 'E', 'C', 'N', current_date - 7,
     current_date - 7, current_date - 6, 100, 401.5, 'B', null, 'Q', 1, 0, 'SLTN',
     'MICROSOFT CORP', 'COM', null, null, null, null, null,
     current_date - 7 + time '10:00:00', '1000', null),
    ('BOB', '3QB00202', '2', 'B10001', 'IBM', 'E', 'C', 'N', current_date, current_date,
     current_date + 1, 300, 220.5, 'S', null, 'N', 3, 0.02, 'LKVW', 'INTL BUSINESS MACHINES',
     'COM', null, null, null, null, null, current_date + time '10:15:00', '1015', null),
    ('ZED', '3QB00909', '1', 'Z10001', 'MSFT', 'E', 'C', 'N', current_date, current_date,
     current_date + 1, 10, 412, 'B', null, 'Q', 1, 0, 'SLTN', 'MICROSOFT CORP', 'COM', null,
     null, null, null, null, current_date + time '12:00:00', '1200', null);
