procedure Oops;
begin
  x := ;
end;

begin
end.
