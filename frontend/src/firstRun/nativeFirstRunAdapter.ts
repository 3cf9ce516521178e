import type { TolvaneRepository } from '../repository/RepositoryClient';
import { type ExistingRecordsRepository, readExistingRecords } from './existingRecords';
import { type FirstRunAdapter, type FirstRunSetupRequest, setupResult } from './firstRunTypes';

export type FirstRunRepository = ExistingRecordsRepository &
  Pick<TolvaneRepository, 'updateShopSettings' | 'createStaff' | 'createService' | 'seedDemoShop'>;

async function seedDemoShop(repository: FirstRunRepository, request: FirstRunSetupRequest, now: Date) {
  // The generator is fetched only when the owner asks for the demo shop.
  const { buildDemoSeedPayload, generateDemoDataSet } = await import('../repository/demo/dataSet/generateDemoDataSet');
  await repository.seedDemoShop(buildDemoSeedPayload(request.settings, generateDemoDataSet(now)));
}

/**
 * Writes the setup to the shop database, each call awaited in turn. Setup is
 * marked complete only by the last call, so a launch that fails part-way
 * leaves the wizard in place; launching again skips the staff members and
 * services that the failed launch already stored.
 */
export function createNativeFirstRunAdapter(
  repository: FirstRunRepository,
  clock: () => Date = () => new Date(),
): FirstRunAdapter {
  return {
    environment: 'native',
    label: 'Writing to the local Tolvane database',
    async completeSetup(request) {
      const existing = await readExistingRecords(repository);
      const { demoMode: _demoMode, firstRunComplete: _complete, ...settings } = request.settings;
      await repository.updateShopSettings(settings);
      for (const member of request.initialStaff) {
        if (!existing.claimStaff(member)) await repository.createStaff(member);
      }
      for (const service of request.initialServices) {
        if (!existing.claimService(service)) await repository.createService(service);
      }
      if (request.launchMode === 'demo') await seedDemoShop(repository, request, clock());
      await repository.updateShopSettings({ firstRunComplete: true });
      return setupResult(request, {
        durable: true,
        completedAt: clock().toISOString(),
        message:
          request.launchMode === 'demo'
            ? 'Demo shop loaded into the local Tolvane database.'
            : 'Tolvane is set up and ready to use.',
      });
    },
  };
}
