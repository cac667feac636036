function Greeting(Name: String): String;
begin
  Result := 'Hello, ' + Uppercase(Name);
end;

begin
end.
