-- The historic back-office database (catalog BackOffice).

-- The clearing catalogue, reached from the historic connection as Clearing.dbo.NAME.
create schema clearing;
