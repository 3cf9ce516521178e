import { describe, expect, it } from 'vitest';
import { clientFullName, clientGreetingName, clientInitials, clientRecordName } from './clientName';

describe('client names', () => {
  it.each([
    [{ firstName: 'Rosa', lastName: 'Delgado', preferredName: 'Ro' }, 'Rosa “Ro” Delgado', 'Rosa Delgado', 'Ro', 'RD'],
    [{ firstName: 'Rosa', lastName: 'Delgado', preferredName: '  ' }, 'Rosa Delgado', 'Rosa Delgado', 'Rosa', 'RD'],
    [{ firstName: 'Rosa', lastName: 'Delgado', preferredName: null }, 'Rosa Delgado', 'Rosa Delgado', 'Rosa', 'RD'],
    [{ firstName: '', lastName: 'Delgado', preferredName: 'Ro' }, '“Ro” Delgado', 'Delgado', 'Ro', 'D'],
    [{ firstName: ' ', lastName: 'Delgado' }, 'Delgado', 'Delgado', 'Delgado', 'D'],
    [{ firstName: '', lastName: '', preferredName: 'bee' }, '“bee”', 'bee', 'bee', 'B'],
  ])('names %j', (client, recordName, fullName, greetingName, initials) => {
    expect(clientRecordName(client)).toBe(recordName);
    expect(clientFullName(client)).toBe(fullName);
    expect(clientGreetingName(client)).toBe(greetingName);
    expect(clientInitials(client)).toBe(initials);
  });
});
