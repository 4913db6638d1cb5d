-- Settings categories of the front end ("QB settings") that trader creation
-- and the settings copy offer: each category covers the Configuration keys
-- that match one of its key patterns (qb_like: "%" any run, "_" one
-- character, letter case ignored).

create table tblQBCategory (
    ID                  integer primary key,
    CategoryDescription varchar(50) not null check (btrim(CategoryDescription) <> '')
);
-- The windows key the categories by their trimmed description.
create unique index tblQBCategory_Description on tblQBCategory (btrim(CategoryDescription));

create table tblQBCategoryKey (
    CategoryID integer not null references tblQBCategory (ID) on update cascade on delete cascade,
    KeyPattern varchar(50) not null check (btrim(KeyPattern) <> ''),
    primary key (CategoryID, KeyPattern)
);
