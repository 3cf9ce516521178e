// What an earlier, interrupted launch already wrote. A launch that fails
// part-way keeps its writes, so the next one must not create them again: the
// repository refuses a second service of the same name, and would store a
// second copy of every staff member. Only what was stored before this launch
// counts: a clash within the launch itself reaches the repository, whose
// refusal the owner then reads, rather than a row being dropped unseen.
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { FirstRunService, FirstRunStaff } from './firstRunTypes';
import { serviceNameKey } from './serviceNames';

export type ExistingRecordsRepository = Pick<TolvaneRepository, 'listStaff' | 'listServices'>;

// The largest page the repository answers.
const servicePageSize = 200;

function staffIdentity(member: { firstName: string; lastName: string; role: string }): string {
  return JSON.stringify([member.firstName.trim(), member.lastName.trim(), member.role]);
}

export interface ExistingRecords {
  /** Whether this staff row is already stored; each stored member answers for one row only. */
  claimStaff(row: FirstRunStaff): boolean;
  /** Whether a service of this name was stored before this launch, active or not; each stored service answers for one row only. */
  claimService(service: FirstRunService): boolean;
}

async function storedServiceNames(repository: ExistingRecordsRepository): Promise<Set<string>> {
  const names = new Set<string>();
  for (let page = 1; ; page += 1) {
    const answer = await repository.listServices({ includeInactive: true, pageSize: servicePageSize, page });
    for (const service of answer.items) names.add(serviceNameKey(service.name));
    if (answer.items.length === 0 || page >= answer.totalPages) return names;
  }
}

/** Reads every staff member (inactive ones included) and every service name, all pages. */
export async function readExistingRecords(repository: ExistingRecordsRepository): Promise<ExistingRecords> {
  const staffCounts = new Map<string, number>();
  for (const member of await repository.listStaff()) {
    const identity = staffIdentity(member);
    staffCounts.set(identity, (staffCounts.get(identity) ?? 0) + 1);
  }
  const serviceNames = await storedServiceNames(repository);
  return {
    claimStaff(row) {
      const identity = staffIdentity(row);
      const left = staffCounts.get(identity) ?? 0;
      if (left === 0) return false;
      staffCounts.set(identity, left - 1);
      return true;
    },
    claimService(service) {
      return serviceNames.delete(serviceNameKey(service.name));
    },
  };
}
